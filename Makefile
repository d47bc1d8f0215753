# Two commands: `make run` and `make test`. Everything else is a helper.
BUILD ?= build
# The Release tree of `make run`, `make install`, `make package` and `make bench`: the program
# without the tests, so that a first start and a package never wait for the test suite.
RELEASE ?= $(BUILD)-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# The program folder of `make run`, where its notes live: outside every build tree, so that
# `make clean` and a fresh build never touch them.
RUN_DIR ?= run
RUN_ARGS ?=

.PHONY: all bootstrap build release-tree release run run-folder test faults fuzz screenshots asan bench install package clean

all: build

bootstrap:
	@bash scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# CMAKE_FLAGS given on the command line reach a tree that is configured already, too.
build: bootstrap $(BUILD)/CMakeCache.txt
	@if [ -n "$(CMAKE_FLAGS)" ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS)

# The program alone. Configured every time, so that a tree an older make configured with its tests
# loses them too. Installing builds nothing more (no `all` behind it): cpack packs what was built.
release-tree: bootstrap
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DREVISIT_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON $(CMAKE_FLAGS)

release: release-tree
	cmake --build $(RELEASE) -j $(JOBS) --target revisit

run: release run-folder
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  exec xvfb-run -a $(RUN_DIR)/revisit $(RUN_ARGS); \
	else \
	  exec $(RUN_DIR)/revisit $(RUN_ARGS); \
	fi

# The built program copied into the run folder (install replaces it even while it runs), and
# the patterns for a Syncthing folder when the folder has none: one of its own is never replaced.
run-folder:
	@mkdir -p $(RUN_DIR)
	@install -m 755 $(RELEASE)/revisit $(RUN_DIR)/revisit
	@[ -e $(RUN_DIR)/.stignore ] || [ -L $(RUN_DIR)/.stignore ] || install -m 644 packaging/syncthing/.stignore $(RUN_DIR)/.stignore

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fault suite alone, with its totals: fault rows, crash points, refused characters.
# pipefail: a failed fault test fails the target, not only the filter after it.
faults: build
	cd $(BUILD) && bash -o pipefail -c 'ctest -L faults --output-on-failure -V | grep -E "fault rows:|crash points:|characters refused:|tests passed|Test +#"'

# Each fuzzing harness for FUZZ_SECONDS (default 60), with clang.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	bash scripts/fuzz $(FUZZ_SECONDS)

screenshots: build
	cmake --build $(BUILD) --target screenshots

# The program, its desktop entry, icons and metainfo under PREFIX (PREFIX=/tmp/p make install to try it out).
PREFIX ?= /usr/local
install: release
	cmake --build $(RELEASE) -j $(JOBS) --target revisit_icons
	cmake --install $(RELEASE) --prefix $(PREFIX)

# A Debian package of the same files under /usr: $(BUILD)-release/revisit-note_<version>_<arch>.deb.
package: release
	cmake --build $(RELEASE) -j $(JOBS) --target revisit_icons
	cd $(RELEASE) && cpack -G DEB

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: bootstrap
	cmake -S . -B $(BUILD)-asan -DREVISIT_SANITIZE=ON -DREVISIT_WERROR=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Notes that an older `make run` left in a build tree (data/ and kelo設定.ini beside the program)
# are never deleted: they move to the run folder when it has none yet, else they stay where they are.
clean:
	@for tree in $(BUILD) $(BUILD)-asan $(RELEASE); do \
	  [ -d "$$tree" ] || continue; \
	  if [ -e "$$tree/data" ] || [ -e "$$tree/kelo設定.ini" ]; then \
	    if [ ! -e "$(RUN_DIR)/data" ] && [ ! -e "$(RUN_DIR)/kelo設定.ini" ]; then \
	      mkdir -p "$(RUN_DIR)" && \
	      for n in data kelo設定.ini; do if [ -e "$$tree/$$n" ]; then mv "$$tree/$$n" "$(RUN_DIR)/" || exit 1; fi; done; \
	      echo "make clean: the notes in $$tree moved to $(RUN_DIR)/"; \
	    else \
	      echo "make clean: $(RUN_DIR)/ has notes of its own, so the notes in $$tree stay there"; \
	    fi; \
	  fi; \
	  find "$$tree" -mindepth 1 -maxdepth 1 ! -name data ! -name 'kelo設定.ini' -exec rm -rf {} + || exit 1; \
	  rmdir "$$tree" 2>/dev/null || true; \
	done

# Operation timings on a generated full house, in a Release build beside the normal one.
bench: release
	cmake --build $(RELEASE) -j $(JOBS) --target revisit_bench
	@if [ -z "$$DISPLAY" ]; then \
	  xvfb-run -a -s "-screen 0 1280x1024x24" $(RELEASE)/bench/revisit_bench $(BENCH_ARGS); \
	else \
	  $(RELEASE)/bench/revisit_bench $(BENCH_ARGS); \
	fi
