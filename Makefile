# Thin wrapper around CMake: `make` builds the programs and `make example`
# runs the bundled example (neither needs GoogleTest: no test is compiled),
# `make test` builds and runs every test and lists the skipped ones with why, `make sanitize` runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer, `make fuzz` runs the fuzz
# target for FUZZ_SECONDS (clang and libFuzzer, in build-fuzz/), `make bench`
# times the frame writer and writes docs/performance.md.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all build example test sanitize fuzz bench clean

all: build

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)

build:
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

example: build
	rm -rf $(BUILD)/example && mkdir -p $(BUILD)/example
	cd $(BUILD)/example && ../zelvorink ../../examples/ball.dat && ls -l ANM*.DAT

test:
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)
	status=0; (cd $(BUILD) && ctest --output-on-failure -j $(JOBS)) || status=$$?; \
	  tests/skipped.sh $(BUILD); exit $$status

# The first finding stops a process (the program's and the tests') and
# aborts it, so that no exit status of a finding can pass for one of the
# program's own error codes.
SANITIZER_OPTIONS = ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

sanitize:
	$(SANITIZER_OPTIONS) $(MAKE) test BUILD=build-sanitize CMAKE_EXTRA=-DZELVORINK_SANITIZE=ON

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DZELVORINK_SANITIZE=ON -DZELVORINK_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target zelvorink_fuzz
	fuzz/run.sh $(FUZZ_BUILD)/fuzz/zelvorink_fuzz $(FUZZ_SECONDS)

bench: build
	bench/run.sh $(BUILD)/zelvorink

clean:
	rm -rf build build-sanitize $(FUZZ_BUILD)
