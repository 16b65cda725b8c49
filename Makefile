# The two commands of the README wrap CMake here.
#   make run   installs what the build needs, builds and starts the program
#   make test  installs what the build needs, builds under the sanitizers and runs every test
#   make install builds and installs under PREFIX (/usr/local), into DESTDIR when given
#   make format applies the one code format
JOBS ?= $(shell nproc)

.PHONY: run test install deps build build-test bench fuzz format clean

deps:
	@./tools/install-deps

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRA_TESTS=OFF
	cmake --build build -j $(JOBS)

run: deps build
	./build/kestra

PREFIX ?= /usr/local
install: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build

build-test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKESTRA_SANITIZE=ON -DKESTRA_TESTS=ON
	cmake --build build-test -j $(JOBS)

test: deps build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF -DKESTRA_BENCH=ON
	cmake --build build-bench -j $(JOBS)

# Each fuzz target runs FUZZ_SECONDS (default 60) on its own corpus in
# build-fuzz/corpus, seeded with the shipped files (build-fuzz/data), the
# fixtures in fuzz/seeds and the seeds kestra-fuzz-seeds writes for each
# target from the shipped files and the test fixtures (build-fuzz/seeds);
# inputs reach the size of a large return, or of the largest shipped file or
# seed when that is larger, so that every one goes in whole; an input that
# takes longer than FUZZ_TIMEOUT seconds is a finding.
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 30
fuzz:
	@./tools/install-deps clang
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKESTRA_TESTS=OFF -DKESTRA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	./build-fuzz/fuzz/kestra-fuzz-seeds build-fuzz/seeds .
	largest=$$(find build-fuzz/data fuzz/seeds build-fuzz/seeds -type f -printf '%s\n' | sort -n | tail -1); \
	max_len=$$(( largest > 16384 ? largest : 16384 )); \
	for t in build-fuzz/fuzz/*_fuzz; do \
	  n=$$(basename $$t); mkdir -p build-fuzz/corpus/$$n build-fuzz/seeds/$$n; \
	  $$t -max_total_time=$(FUZZ_SECONDS) -max_len=$$max_len -timeout=$(FUZZ_TIMEOUT) -print_final_stats=1 \
	    build-fuzz/corpus/$$n build-fuzz/data fuzz/seeds build-fuzz/seeds/$$n || exit 1; \
	done

# The one code format (.clang-format) over every C++ source of the tree.
format:
	@./tools/install-deps clang-format
	find src tests tools bench fuzz \( -name '*.h' -o -name '*.cpp' \) -print | xargs clang-format -i

clean:
	rm -rf build build-test build-bench build-fuzz
