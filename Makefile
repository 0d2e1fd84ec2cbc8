# Thin wrapper around CMake: `make example` runs the bundled example,
# `make test` builds and runs every test, `make sanitize` runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build example test sanitize clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)
	cmake --build $(BUILD) -j $(JOBS)

example: build
	rm -rf $(BUILD)/example && mkdir -p $(BUILD)/example
	cd $(BUILD)/example && ../zelvorink ../../examples/ball.dat && ls -l ANM*.DAT

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_EXTRA=-DZELVORINK_SANITIZE=ON

clean:
	rm -rf build build-sanitize
