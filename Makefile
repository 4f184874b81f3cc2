# Two commands on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, opens the program
#   make test   the same set-up, then every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/setup-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-program $(BUILD)

# No test runs the benchmark programs: `make test` leaves them out of the
# build (about 2 minutes less on two cores), `make bench` builds them.
test: CMAKE_FLAGS += -DAMBERVANE_BENCH=OFF
test: build
	@scripts/run-tests $(BUILD) $(JOBS)

bench: CMAKE_FLAGS += -DAMBERVANE_BENCH=ON
bench: build
	@scripts/run-benchmarks $(BUILD)

# libFuzzer programs with clang and sanitizers, in their own build folder.
# Run one by hand with the options it needs: scripts/run-fuzz NAME [SECONDS]
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DAMBERVANE_FUZZ=ON -DAMBERVANE_SANITIZE=ON -DAMBERVANE_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $$(cd build-fuzz && ninja -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)

clean:
	rm -rf $(BUILD) build-fuzz
