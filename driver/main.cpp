// Entry point of zelvorink.
#include "driver/run.h"

int main(int argc, char** argv) { return Zelvorink_main(argc, argv); }
