# Thin wrapper around CMake: `make` builds the programs and `make example`
# runs the bundled example (neither needs GoogleTest: no test is compiled),
# `make test` builds and runs every test and lists the skipped ones with why, `make sanitize` runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer, `make fuzz` runs the fuzz
# targets (the program's, then zelvorink-adapt's) for FUZZ_SECONDS each
# (clang and libFuzzer, in build-fuzz/), `make bench`
# times the frame writer and writes docs/performance.md.
# `make cross` builds the program and its tests for aarch64 Linux
# (build-arm64/) and for Windows (build-windows/, mingw-w64); `make test-cross`
# runs both suites, under qemu-aarch64 and under Wine; `make test-long-double`
# runs the suite with long double of 64 and of 128 bits; `make compare` runs
# generated descriptions through every build and compares the bytes.
# `make package` builds build/zelvorink_VERSION_ARCH.deb and a .tar.gz of the same
# tree, `make package-windows` build/zelvorink-VERSION-windows-x86_64.zip, and
# `make test-package` installs and runs them (a new Debian root, Wine).
# Each target that needs more than the compiler first checks it with
# scripts/prerequisites (python3 first, then the rest), which installs what
# is missing (as root on Debian or Ubuntu, starting and enabling no service)
# or says how; `make test PREREQUISITES=` leaves the check out.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

ARM_BUILD ?= build-arm64
WINDOWS_BUILD ?= build-windows
# Wine runs the tests reliably at this parallelism; a test that fails once is
# run again, and CTest names every such retry in its output.
WINE_JOBS ?= 4

# The differential check: descriptions generated for it, and how many of them
# the Windows build runs (every COMPARE_WINE_EVERY-th: Wine starts programs slowly).
COMPARE_COUNT ?= 3000
COMPARE_WINE_EVERY ?= 4

PREREQUISITES ?= scripts/prerequisites
prerequisites = $(if $(PREREQUISITES),$(PREREQUISITES) $(1))

# The Windows zip's build: the programs alone, without their tests.
WINDOWS_PACKAGE_BUILD ?= build-windows-package

.PHONY: all build example tests-built test sanitize fuzz bench bench-render cross cross-arm64 cross-windows test-cross \
  long-double test-long-double compare package package-windows test-package clean

all: build

# Every target in one line, and what a call may set; `make help` shows it.
.PHONY: help
help:
	@printf '%s\n' \
	  'make [TARGET] [BUILD=DIR] [JOBS=N] [CMAKE_EXTRA=...] [PREREQUISITES=]' \
	  '' \
	  '  all               the same as build: what a plain make does' \
	  '  build             the programs into BUILD (build/), no test compiled (GoogleTest not needed)' \
	  '  example           build, then run zelvorink on examples/ball.dat in BUILD/example/' \
	  '  tests-built       the programs and their tests compiled, not run' \
	  '  test              build and run every test, then list the skipped ones with why' \
	  '  sanitize          the tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)' \
	  '  fuzz              both fuzz targets, zelvorink then zelvorink-adapt, FUZZ_SECONDS (60) each (build-fuzz/; FUZZ_SEED=N repeatable)' \
	  '  bench             time the frame writer, write docs/performance.md' \
	  '  bench-render      zelvorink-render against frames rendered one after another, and the share of the GIF' \
	  '  cross             cross-arm64 and cross-windows' \
	  '  cross-arm64       the program and its tests for aarch64 Linux (build-arm64/)' \
	  '  cross-windows     the program and its tests for Windows, with mingw-w64 (build-windows/)' \
	  '  test-cross        both cross-built suites, under qemu-aarch64 and under Wine' \
	  '  long-double       the tests built with long double of 64 and of 128 bits (build-ld64/, build-ld128/)' \
	  '  test-long-double  the suite run in those two builds' \
	  '  compare           generated descriptions run through every build, the bytes compared' \
	  '  package           build/zelvorink_VERSION_ARCH.deb and a .tar.gz of the same tree' \
	  '  package-windows   build/zelvorink-VERSION-windows-x86_64.zip' \
	  '  test-package      install and run the packages (a new Debian root, Wine)' \
	  '  clean             remove every build folder' \
	  '  help              this list' \
	  '' \
	  'A target that needs more than the compiler first checks it with scripts/prerequisites,' \
	  'which installs what is missing (as root on Debian or Ubuntu) or says how;' \
	  'PREREQUISITES= leaves the check out.'

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA)

build:
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

example: build
	rm -rf $(BUILD)/example && mkdir -p $(BUILD)/example
	cd $(BUILD)/example && ../zelvorink ../../examples/ball.dat && ls -l ANM*.DAT

# The build with its tests compiled, not run.
tests-built:
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

test:
	$(call prerequisites,test)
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
	$(call prerequisites,fuzz)
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DZELVORINK_SANITIZE=ON -DZELVORINK_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target zelvorink_fuzz zelvorink_fuzz_adapt
	fuzz/run.sh $(FUZZ_BUILD)/fuzz/zelvorink_fuzz $(FUZZ_SECONDS)
	FUZZ_SEEDS="fuzz/seeds-adapt tests/adapt/fixtures tests/adapt/cases" fuzz/run.sh $(FUZZ_BUILD)/fuzz/zelvorink_fuzz_adapt $(FUZZ_SECONDS)

bench: build
	$(call prerequisites,bench)
	bench/run.sh $(BUILD)/zelvorink

# zelvorink-render against frames rendered one after another, and the GIF's share.
bench-render: build
	$(call prerequisites,bench)
	python3 bench/render.py $(BUILD)

cross: cross-arm64 cross-windows

cross-arm64:
	$(call prerequisites,cross)
	cmake -S . -B $(ARM_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
	cmake --build $(ARM_BUILD) -j $(JOBS)

cross-windows:
	$(call prerequisites,cross)
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-cross: cross
	status=0; (cd $(ARM_BUILD) && ctest --output-on-failure -j $(JOBS)) || status=$$?; \
	  tests/skipped.sh $(ARM_BUILD); exit $$status
	rm -rf $(WINDOWS_BUILD)/wineprefix
	status=0; (cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(WINE_JOBS) --repeat until-pass:2) || status=$$?; \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wineprefix wineserver -k 2>/dev/null; \
	  tests/skipped.sh $(WINDOWS_BUILD); exit $$status

# Native builds whose long double is the 64-bit double and the 128-bit quad
# instead of the 80-bit x87 format: they must print the same.
long-double:
	$(MAKE) tests-built BUILD=build-ld64 CMAKE_EXTRA=-DCMAKE_CXX_FLAGS=-mlong-double-64
	$(MAKE) tests-built BUILD=build-ld128 CMAKE_EXTRA=-DCMAKE_CXX_FLAGS=-mlong-double-128

test-long-double:
	$(MAKE) test BUILD=build-ld64 CMAKE_EXTRA=-DCMAKE_CXX_FLAGS=-mlong-double-64
	$(MAKE) test BUILD=build-ld128 CMAKE_EXTRA=-DCMAKE_CXX_FLAGS=-mlong-double-128

compare: tests-built long-double cross
	scripts/compare-builds.sh -n $(COMPARE_COUNT) -w $(COMPARE_WINE_EVERY) -o $(BUILD)/compare \
	  $(BUILD) build-ld64 build-ld128 $(ARM_BUILD) $(WINDOWS_BUILD)

# The packages, of all that `cmake --install` installs, named with the
# project's version: build/zelvorink_VERSION_ARCH.deb (its C++ runtime
# dependencies found by dpkg-shlibdeps) and zelvorink-VERSION-linux-ARCH.tar.gz,
# built in PACKAGE_BUILD with the distribution's flags (dpkg-buildflags, all
# of its hardening), and build/SHA256SUMS of the packages there.
PACKAGE_BUILD ?= build-package
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

package: build
	$(call prerequisites,package)
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(PACKAGE_FLAGS) CPPFLAGS) $$($(PACKAGE_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -B $(abspath $(BUILD))
	scripts/checksums $(BUILD)

# build/zelvorink-VERSION-windows-x86_64.zip: zelvorink.exe, zelvorink-adapt.exe
# (static, mingw-w64, as make cross-windows builds them), the documents, the examples.
package-windows:
	$(call prerequisites,cross)
	cmake -S . -B $(WINDOWS_PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF
	cmake --build $(WINDOWS_PACKAGE_BUILD) -j $(JOBS)
	cd $(WINDOWS_PACKAGE_BUILD) && cpack -B $(abspath $(BUILD))
	scripts/checksums $(BUILD)

# The .deb checked by lintian, installed with apt-get into a new bare Debian
# root, its commands run there and the package purged again; the zip
# unpacked, its README checked and its programs run under Wine. Needs root, debootstrap and
# Debian's mirror; each test says why where it cannot run.
test-package: package package-windows
	$(call prerequisites,test-package)
	ZELVORINK_PACKAGES=$(abspath $(BUILD)) PYTHONDONTWRITEBYTECODE=1 "$$(scripts/prerequisites --python)" \
	  -m pytest -rs -p no:cacheprovider tests/package/test_installed.py

clean:
	rm -rf build build-sanitize $(PACKAGE_BUILD) $(FUZZ_BUILD) $(ARM_BUILD) $(WINDOWS_BUILD) $(WINDOWS_PACKAGE_BUILD) build-ld64 build-ld128
