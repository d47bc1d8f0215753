# Two commands: `make run` and `make test`. Everything else is a helper.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all bootstrap build run test faults fuzz screenshots asan bench install package clean

all: build

bootstrap:
	@bash scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  exec xvfb-run -a $(BUILD)/revisit; \
	else \
	  exec $(BUILD)/revisit; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fault suite alone, with its totals: fault rows, crash points, refused characters.
faults: build
	cd $(BUILD) && ctest -L faults --output-on-failure -V | grep -E "fault rows:|crash points:|characters refused:|tests passed|Test +#"

# Each fuzzing harness for FUZZ_SECONDS (default 60), with clang.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	bash scripts/fuzz $(FUZZ_SECONDS)

screenshots: build
	cmake --build $(BUILD) --target screenshots

# The program, its desktop entry, icons and metainfo under PREFIX (PREFIX=/tmp/p make install to try it out).
PREFIX ?= /usr/local
install: bootstrap
	cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-release -j $(JOBS) --target revisit revisit_icons
	cmake --install $(BUILD)-release --prefix $(PREFIX)

# A Debian package of the same files under /usr: $(BUILD)-release/revisit-note_<version>_<arch>.deb.
package: bootstrap
	cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-release -j $(JOBS) --target revisit revisit_icons
	cd $(BUILD)-release && cpack -G DEB

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: bootstrap
	cmake -S . -B $(BUILD)-asan -DREVISIT_SANITIZE=ON -DREVISIT_WERROR=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-release

# Operation timings on a generated full house, in a Release build beside the normal one.
bench: bootstrap
	cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-release -j $(JOBS) --target revisit_bench
	$(BUILD)-release/bench/revisit_bench $(BENCH_ARGS)
