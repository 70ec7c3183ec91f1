# `make run` and `make test` do everything on a fresh Debian 12 machine.
BUILD ?= build
SAN_BUILD ?= build-asan
# The package's own Release build, apart from the test build, so `make test` never builds twice.
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure sanitize bench fuzz screenshot clean format package package-check

deps:
	./scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kavelin

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, from a Release build without the tests: $(RELEASE_BUILD)/kavelin_<version>_<arch>.deb.
# Compiled with Debian's flags for packages (hardening, -O2, source paths mapped to ".").
package:
	./scripts/install-deps.sh package
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
		-DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
		-DCMAKE_MODULE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cd $(RELEASE_BUILD) && cpack -G DEB

# Unpacks the package (nothing is installed on the machine) and runs the unpacked program; `make
# test` runs the same check whenever a package has been made.
package-check:
	./tests/install/package_test.sh $(RELEASE_BUILD) .

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVELIN_SANITIZE=ON -DKAVELIN_BENCHMARKS=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

bench: build
	./scripts/install-deps.sh extras
	./scripts/run-benchmarks.sh $(BUILD)

# Every libFuzzer target for FUZZ_SECONDS each (clang, ASan, UBSan).
FUZZ_SECONDS ?= 60
fuzz:
	./scripts/fuzz.sh $(FUZZ_SECONDS)

screenshot: build
	./scripts/screenshot.sh $(BUILD)/kavelin kavelin.png

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(RELEASE_BUILD) build-fuzz-*

# Lays out every C and C++ file by .clang-format.
format:
	./scripts/install-deps.sh extras
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
