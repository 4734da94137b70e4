# Plonkety Dobs: the entry points a player or engineer needs.
#   make run   installs what is missing, builds, generates data/ and starts the game
#   make test  the same with the test packages, a sanitizer build and every test, then the unit
#              and window tests and the random-input soak again in a thread-checker build
#   make bench builds an optimised build with the benchmark programs into build/bench, runs them
#              (under Xvfb on the software renderer when there is no display) and prints one table

JOBS ?= $(shell nproc)
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
RELEASE_DIR := $(ROOT)/build/release
TEST_DIR := $(ROOT)/build/test
TSAN_DIR := $(ROOT)/build/tsan
BENCH_DIR := $(ROOT)/build/bench
GAME := $(RELEASE_DIR)/frontend/plonkety-dobs

.PHONY: run test bench deps deps-test build build-test build-tsan build-bench clean

run: build
	cd $(ROOT) && $(GAME) $(ARGS)

test: build-test build-tsan
	$(ROOT)/scripts/run-tests.sh $(TEST_DIR)
	$(ROOT)/scripts/run-tests.sh $(TSAN_DIR)

bench: build-bench
	$(ROOT)/scripts/run-bench.sh $(BENCH_DIR)

deps:
	$(ROOT)/scripts/install-deps.sh packages.txt

deps-test:
	$(ROOT)/scripts/install-deps.sh packages.txt packages-test.txt

build: deps
	cmake -S $(ROOT) -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DPD_DATA_DIR=$(ROOT)/data
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: deps-test
	cmake -S $(ROOT) -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE=ON -DPD_BUILD_TESTS=ON -DPD_DATA_DIR=$(TEST_DIR)/data
	cmake --build $(TEST_DIR) -j $(JOBS)

# ThreadSanitizer: only what the unit and window tests and the soak need (the generator runs
# unchecked).
build-tsan: deps-test
	cmake -S $(ROOT) -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE_THREAD=ON -DPD_BUILD_TESTS=ON -DPD_DATA_DIR=$(TSAN_DIR)/data
	cmake --build $(TSAN_DIR) -j $(JOBS) --target unit_tests gl_tests soak_game data

# Optimised with symbols (for perf), the benchmark programs, the game and its data.
build-bench: deps-test
	cmake -S $(ROOT) -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPD_BUILD_BENCH=ON -DPD_DATA_DIR=$(BENCH_DIR)/data
	cmake --build $(BENCH_DIR) -j $(JOBS) --target frame_bench plonkety-dobs data

clean:
	rm -rf $(ROOT)/build
