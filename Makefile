# make run   build the application and the fake service, start the fake
#            service and the application against it
# make test  build everything and run the whole test suite
# make bench build and run the benchmarks
# Each target installs what is missing first (scripts/install-deps).

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

# Only what it runs: the tests and benchmarks wait for `make test`.
run: configure
	@cmake --build $(BUILD) --parallel $(JOBS) --target dravik fake-service
	@scripts/run-app $(BUILD)

test: build
	@scripts/run-tests $(BUILD)

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
