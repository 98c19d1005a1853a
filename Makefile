# Front door: `make` builds both programs into build/, `make test` builds and runs every test.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= Release
CPACK ?= cpack
# `make install PREFIX=/usr DESTDIR=/tmp/root` stages into /tmp/root/usr.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all configure test clean demo install uninstall package bench check-sanitize check-reproducible \
  fuzz format check-format

all: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || $(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

# Without GoogleTest the build leaves the tests out and says so in
# tests-left-out.txt: configured again (it may have been installed since),
# and still missing, the run stops there.
TESTS_LEFT_OUT = $(BUILD)/tests-left-out.txt
test: configure
	@if [ -f $(TESTS_LEFT_OUT) ]; then $(CMAKE) -S . -B $(BUILD) >/dev/null; fi
	@if [ -f $(TESTS_LEFT_OUT) ]; then echo "make test: no tests to run." >&2; \
	  cat $(TESTS_LEFT_OUT) >&2; exit 1; fi
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Builds the two programs and runs the main job on the bundled examples.
demo: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target quip quip2
	sh scripts/demo.sh $(BUILD)

# bin/quip, bin/quip2, their manual pages and the guide under
# $(DESTDIR)$(PREFIX). Without DESTDIR the install keeps a manifest of what it
# put there, from which `make uninstall PREFIX=...` removes exactly that.
install: all
	sh scripts/install.sh install $(BUILD) $(CMAKE) "$(PREFIX)" "$(DESTDIR)"

uninstall: configure
	sh scripts/install.sh uninstall $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# A Debian package (quipsmith_<version>_<arch>.deb) in $(BUILD).
package: all
	cd $(BUILD) && $(CPACK) -G DEB

# The programs against the machine's floors (an empty static program, a bare
# read loop) and against wc -l, fortune and shuf, and the microbenchmark of
# the line scanner (needs a C compiler, /usr/bin/time and fortune-mod).
bench: all
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target side_by_side quip_dynamic quip2_dynamic
	$(BUILD)/bench/line_scan_bench --benchmark_min_time=0.2 || true
	BUILD=$(abspath $(BUILD)) python3 bench/run.py

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer; any
# report fails the run.
SANITIZE_BUILD ?= build-sanitize
# g++ 12 with the sanitizers reports -Wmaybe-uninitialized inside
# libstdc++'s own <regex>, which the tests use; the ordinary build keeps the
# warning and is free of it.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -Wno-maybe-uninitialized
check-sanitize:
	$(CMAKE) -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIP_STATIC=OFF \
	  -DQUIP_BUILD_BENCHMARKS=OFF -DQUIP_SANITIZE=ON "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)"
	$(CMAKE) --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Two clean builds of the commit checked out, in two other directories, give
# byte-identical programs.
check-reproducible:
	sh scripts/check_reproducible.sh . $(CMAKE) $(JOBS)

# Every libFuzzer target for FUZZ_SECONDS each (clang++ with libFuzzer).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The sources as .clang-format lays them out: `make format` rewrites them,
# `make check-format` (run by CI) only reports what differs.
CLANG_FORMAT ?= clang-format
FORMAT_SOURCES = $(shell find src tests fuzz bench -name '*.cc' -o -name '*.h')
format:
	$(CLANG_FORMAT) -i $(FORMAT_SOURCES)
check-format:
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMAT_SOURCES) && echo "check-format: every source is formatted"
