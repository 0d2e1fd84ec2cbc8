version 0#version 2quadric{a
declare version=