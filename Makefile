# Glimmerline: `make test` and `make demo` install what is missing, build and
# run. See README.md.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: all deps deps-linux native x64 x86 linux deb test test-native test-linux test-deb test-fuzz test-windows windows-tests demo bench \
  soak fuzz dist clean

all: x64 x86

deps:
	@scripts/install-deps.sh

# Only what the Linux program and its package need: no Windows tool.
deps-linux:
	@scripts/install-deps.sh linux

native: deps
	cmake -S . -B $(BUILD)/native $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DGLIMMERLINE_SANITIZE=ON \
	  -DGLIMMERLINE_BENCHMARKS=ON -DGLIMMERLINE_WERROR=ON
	cmake --build $(BUILD)/native -j $(JOBS)

X64_CONFIGURE := cmake -S . -B $(BUILD)/x64 $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DGLIMMERLINE_WERROR=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/Toolchain-mingw-x86_64.cmake -DGLIMMERLINE_OUT_DIR=$(CURDIR)/out/x64

x64: deps
	$(X64_CONFIGURE)
	cmake --build $(BUILD)/x64 -j $(JOBS)

# Only 64-bit Windows code runs here: the 32-bit module is built and checked, not run.
x86: deps
	cmake -S . -B $(BUILD)/x86 $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DGLIMMERLINE_TESTS=OFF -DGLIMMERLINE_WERROR=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/Toolchain-mingw-i686.cmake -DGLIMMERLINE_OUT_DIR=$(CURDIR)/out/x86
	cmake --build $(BUILD)/x86 -j $(JOBS)

test-native: native
	ctest --test-dir $(BUILD)/native --output-on-failure -j $(JOBS)

# The X11 program's tests alone (part of test-native): its unit tests and the
# end-to-end tests under Xvfb, XScreenSaver's included.
test-linux: native
	ctest --test-dir $(BUILD)/native --output-on-failure -j $(JOBS) -R '^(native\.x11_|linux\.)'

# The X11 program, glimmerline, built for release into out/linux as Debian
# builds its packages: laid out under /usr, with the flags dpkg-buildflags
# gives with every hardening feature on (PIE, full RELRO with BIND_NOW, the
# stack protector, _FORTIFY_SOURCE).
LINUX_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
linux: deps-linux
	cmake -S . -B $(BUILD)/linux $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DGLIMMERLINE_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DGLIMMERLINE_PROGRAM_DIR=$(CURDIR)/out/linux \
	  -DCMAKE_CXX_FLAGS="$$($(LINUX_FLAGS) CPPFLAGS) $$($(LINUX_FLAGS) CXXFLAGS)" \
	  -DCMAKE_C_FLAGS="$$($(LINUX_FLAGS) CPPFLAGS) $$($(LINUX_FLAGS) CFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(LINUX_FLAGS) LDFLAGS)"
	cmake --build $(BUILD)/linux -j $(JOBS) --target glimmerline

# out/linux/glimmerline_<version>_<arch>.deb, with dpkg-deb and no network;
# its home page a PROJECT_URL, when one is given.
deb: linux
	scripts/deb.sh $(BUILD)/linux out/linux $(PROJECT_URL)

# The package as lintian sees it: no error, no warning (part of `make test`).
test-deb: linux
	scripts/deb-lint.sh "$$(scripts/deb.sh $(BUILD)/linux out/linux $(PROJECT_URL))"

test-windows: x64 x86
	$(MAKE) --no-print-directory windows-tests

# The tests of both built modules. Those that share the Wine prefix's
# screen take turns (their resource lock); the layouts of several
# monitors and the setup have prefixes and screens of their own and run
# beside them.
windows-tests:
	ctest --test-dir $(BUILD)/x86 --output-on-failure
	ctest --test-dir $(BUILD)/x64 --output-on-failure -j 2

# A short fuzzing run of every fuzzer, as a regression check; `make fuzz` runs them longer.
test-fuzz: deps
	cmake -S . -B $(BUILD)/fuzz-smoke $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERLINE_TESTS=OFF -DGLIMMERLINE_WERROR=ON \
	  -DGLIMMERLINE_FUZZ=ON -DGLIMMERLINE_FUZZ_RUNS=20000 -DGLIMMERLINE_LINUX=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(BUILD)/fuzz-smoke -j $(JOBS)
	ctest --test-dir $(BUILD)/fuzz-smoke --output-on-failure

# The Windows tests mostly wait on windows and screens: once both modules are
# built, the native trees build and run beside them. Each part's output
# shows when that part ends.
test: x64 x86
	$(MAKE) --no-print-directory -j 2 --output-sync=target windows-tests test-native test-fuzz test-deb

# Only the module: the first picture should not wait for every test program.
demo: deps
	$(X64_CONFIGURE)
	cmake --build $(BUILD)/x64 -j $(JOBS) --target glimmerline
	scripts/demo.sh $(CURDIR)/out/x64/glimmerline.scr $(BUILD)/demo

# Native benchmarks, then the frame timing under Wine; ends with their ratios.
bench: x64
	@scripts/bench.sh $(BUILD) $(JOBS)

# Half an hour of the saver at its fastest over a 50 MB file, watched for
# growth of its memory and handles; SOAK_ARGS="frames lines" sets the length.
soak: x64
	@scripts/soak.sh $(BUILD) $(SOAK_ARGS)

fuzz: deps
	cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERLINE_TESTS=OFF \
	  -DGLIMMERLINE_FUZZ=ON -DGLIMMERLINE_FUZZ_RUNS=1000000 -DGLIMMERLINE_LINUX=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	ctest --test-dir $(BUILD)/fuzz --output-on-failure

# The release files (setup, zip, SHA256SUMS) of the checked-out commit in dist/,
# signed when the environment names a key, with package manifests for a RELEASE_URL,
# the project's address from PROJECT_URL, built from scratch in $(BUILD)/dist;
# the same commit gives the same bytes (once signatures are removed, when time-stamped).
dist: deps
	scripts/dist.sh $(BUILD)/dist dist $(JOBS) "$(RELEASE_URL)" "$(PROJECT_URL)"

clean:
	rm -rf $(BUILD) out dist
