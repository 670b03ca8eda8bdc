# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test install uninstall build configure bootstrap bench fuzz sweep mutate clean refdata

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# `make run` builds the program alone, `make test` the program and its tests,
# `make bench` the benchmarks too.
run: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target glyphora
	$(BUILD_DIR)/glyphora

test: build
	scripts/run-tests $(BUILD_DIR) $(JOBS)

# `make install [PREFIX=/usr/local] [DESTDIR=...]`: builds the program, then installs the
# program, its data, its desktop entry, the MIME type of its backups and its
# icon under PREFIX (through sudo when that folder is not yours). A staged
# install (DESTDIR) leaves the desktop's caches to the system.
PREFIX ?= /usr/local
install: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target glyphora
	@target="$(DESTDIR)$(PREFIX)"; \
	while [ ! -e "$$target" ]; do target=$$(dirname "$$target"); done; \
	sudo=; if [ ! -w "$$target" ] && [ "$$(id -u)" -ne 0 ]; then sudo=sudo; fi; \
	echo "installing into $(DESTDIR)$(PREFIX)"; \
	$$sudo env DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# `make uninstall [DESTDIR=...]`: removes what the last `make install` from
# BUILD_DIR put, as its install_manifest.txt lists it (DESTDIR included); the
# desktop's caches are brought up to date unless DESTDIR is given.
uninstall:
	@DESTDIR="$(DESTDIR)" scripts/uninstall $(BUILD_DIR)

# Rebuilds resources/bin from the Unicode, iso-codes and HarfBuzz data on this machine.
refdata: configure
	cmake --build $(BUILD_DIR) --target refdata

# The benchmarks read the Debian font families that `scripts/bootstrap bench` installs.
bench: build
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target benchmarks
	@scripts/bootstrap bench
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# `make fuzz FUZZ_SECONDS=600`: every harness under ASan and UBSan, one after
# another for FUZZ_SECONDS each: the font readers, then the readers of the
# other outside formats, each from its seeds in tests/fixtures/seeds/<harness>.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(shell echo $$(( $$(nproc) / 2 > 0 ? $$(nproc) / 2 : 1 )))
FUZZ_SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link
FUZZ_ASAN = ASAN_OPTIONS=detect_stack_use_after_return=0:max_malloc_fill_size=0:suppressions=$(CURDIR)/fuzz/asan.supp
FORMAT_FUZZERS ?= TextBlockPayloadFuzzer LayoutFileFuzzer BackupFuzzer OtherManagersFuzzer CatalogueFuzzer \
  LocationMarkerFuzzer SocketLineFuzzer
fuzz:
	@scripts/bootstrap fuzz
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
	  CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DGLYPHORA_FUZZ=ON -DGLYPHORA_TESTS=OFF -DGLYPHORA_BENCH=OFF \
	    -DCMAKE_C_FLAGS="$(FUZZ_SANITIZERS)" -DCMAKE_CXX_FLAGS="$(FUZZ_SANITIZERS)"; \
	fi
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target FontReadersFuzzer $(FORMAT_FUZZERS)
	mkdir -p fuzz/corpus-run
	$(FUZZ_ASAN) \
	$(FUZZ_DIR)/fuzz/FontReadersFuzzer -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -artifact_prefix=fuzz/ fuzz/corpus-run tests/fixtures/fonts tests/fixtures/fuzz
	@for harness in $(FORMAT_FUZZERS); do \
	  mkdir -p fuzz/corpus-$$harness && \
	  echo "== $$harness" && \
	  $(FUZZ_ASAN) $(FUZZ_DIR)/fuzz/$$harness -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -rss_limit_mb=2048 -artifact_prefix=fuzz/$$harness- fuzz/corpus-$$harness tests/fixtures/seeds/$$harness \
	  || exit 1; \
	done

# `make sweep`: the program and its program tests (the assembled window driven
# through menus, overlays, drags and context menus) under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own. Any report fails.
SWEEP_DIR ?= build-sweep
SWEEP_SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
sweep: bootstrap
	@if [ ! -f $(SWEEP_DIR)/build.ninja ]; then \
	  cmake -S . -B $(SWEEP_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHORA_BENCH=OFF \
	    -DCMAKE_C_FLAGS="$(SWEEP_SANITIZERS)" -DCMAKE_CXX_FLAGS="$(SWEEP_SANITIZERS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$(SWEEP_SANITIZERS)"; \
	fi
	cmake --build $(SWEEP_DIR) --parallel $(JOBS) --target glyphora test_app_qt
	ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0:abort_on_error=1:suppressions=$(CURDIR)/fuzz/asan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 GLYPHORA_TEST_WAIT_SCALE=4 \
	scripts/run-tests $(SWEEP_DIR) $(JOBS) -R '^app/qt\.'

# `make mutate [MUTATE_FOLDERS="src/storage src/library"] [MUTATE_LINES=30]
# [MUTATE_SEED=N] [MUTATE_BASE=REV]`: a mutation run. Lines picked at random
# from the folders' own sources (the engine's by default), or from the lines a
# change since REV added, each get one small mistake; each mutant is built in
# a copy of the tree (build-mutate/) and the folder's tests run against it.
# Prints the kill rate per folder and every surviving mutant. Slow: outside
# `make test`.
MUTATE_LINES ?= 30
mutate: bootstrap
	python3 tools/mutate.py --lines $(MUTATE_LINES) --jobs $(JOBS) \
	  $(if $(MUTATE_FOLDERS),--folders $(MUTATE_FOLDERS)) $(if $(MUTATE_SEED),--seed $(MUTATE_SEED)) \
	  $(if $(MUTATE_BASE),--base $(MUTATE_BASE))

clean:
	rm -rf $(BUILD_DIR)
