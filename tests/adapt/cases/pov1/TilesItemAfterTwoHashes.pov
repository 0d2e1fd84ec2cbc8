declare x = texture { tiles { } # # x }
