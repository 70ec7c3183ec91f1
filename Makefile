# `make run` and `make test` do everything on a fresh Debian 12 machine.
BUILD ?= build
SAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure sanitize bench fuzz screenshot clean format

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
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz-*

# Lays out every C and C++ file by .clang-format.
format:
	./scripts/install-deps.sh extras
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
