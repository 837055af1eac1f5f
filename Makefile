# Thin front for CMake. `make` builds the release program; `make test` builds
# with warnings as errors and runs every test through CTest.
BUILD    ?= build
PREFIX   ?= /usr/local
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE    ?= cmake
FUZZ_SECONDS ?= 60
# The compiler of the sanitizer build; CI uses clang++ there, so that both
# compilers build the tests.
SANITIZE_CXX ?= c++
# A directory of further catalogues (*.bbs), such as real ones that cannot be
# kept in the repository: the corpus tests run on them beside tests/corpus,
# and the fuzzer starts from them too. Empty: the project's own alone. Taken
# from the environment as well; CMake keeps it as its setting TAVLORN_CORPUS.
TAVLORN_CORPUS ?=
CORPUS_OPTION = -DTAVLORN_CORPUS='$(abspath $(TAVLORN_CORPUS))'

.PHONY: all release test test-sanitize demo bench fuzz install uninstall format clean windows windows-zip windows-test cross-test

all: release

release:
	$(CMAKE) -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DTAVLORN_TESTS=OFF
	$(CMAKE) --build $(BUILD)/release -j $(JOBS)

test:
	$(CMAKE) -S . -B $(BUILD)/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLORN_WERROR=ON $(CORPUS_OPTION)
	$(CMAKE) --build $(BUILD)/test -j $(JOBS)
	cd $(BUILD)/test && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	$(CMAKE) -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=Debug -DTAVLORN_WERROR=ON -DTAVLORN_SANITIZE=ON -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) $(CORPUS_OPTION)
	$(CMAKE) --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

demo: release
	sh examples/demo.sh $(BUILD)/release/tavlorn

bench: release
	sh bench/run.sh $(BUILD)/release/tavlorn
	sh bench/uploads.sh $(BUILD)/release/tavlorn
	sh bench/views.sh $(BUILD)/release/tavlorn
	sh bench/history.sh $(BUILD)/release/tavlorn

fuzz:
	$(CMAKE) -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTAVLORN_TESTS=OFF -DTAVLORN_FUZZ=ON
	$(CMAKE) --build $(BUILD)/fuzz -j $(JOBS)
	TAVLORN_CORPUS='$(abspath $(TAVLORN_CORPUS))' sh fuzz/run.sh $(BUILD)/fuzz/fuzz/catalogue_fuzzer $(FUZZ_SECONDS)
	TAVLORN_CORPUS='$(abspath $(TAVLORN_CORPUS))' FUZZ_CORPUS='$(abspath $(BUILD))/fuzz/fuzz/views-corpus' sh fuzz/run.sh $(BUILD)/fuzz/fuzz/views_fuzzer $(FUZZ_SECONDS)
	sh fuzz/run_descriptions.sh $(BUILD)/fuzz/fuzz/description_fuzzer $(FUZZ_SECONDS)
	sh fuzz/run_description_files.sh $(BUILD)/fuzz/fuzz/description_files_fuzzer $(FUZZ_SECONDS)
	sh fuzz/run_arj.sh $(BUILD)/fuzz/fuzz/arj_fuzzer $(FUZZ_SECONDS)

# Windows, cross-built with mingw-w64 (see cmake/mingw-w64-x86_64.cmake):
# one statically linked $(BUILD)/windows/tavlorn.exe, the zip for sysops,
# and the unit tests (run them under wine with .ci/windows.sh).
WINDOWS_CMAKE = $(CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTAVLORN_WERROR=ON
# The upstream sources of the DLLs the zip carries: archive.dll for
# --add-new (libarchive-3.8.9.tar.gz and xz-5.8.3.tar.gz, see
# tools/archive-dll.sh) and git2.dll for --history (libgit2-1.9.7.tar.gz,
# see tools/git2-dll.sh), with the checksums that tools/vendor.sha256 pins.
# Without them the zip is made without the DLL. Its README.TXT is the guide
# for Windows.
VENDOR ?= vendor
WINDOWS_ZIP = $(BUILD)/windows/zip

windows:
	$(WINDOWS_CMAKE) -S . -B $(BUILD)/windows/cmake -DCMAKE_BUILD_TYPE=Release -DTAVLORN_TESTS=OFF
	$(CMAKE) --build $(BUILD)/windows/cmake -j $(JOBS)
	x86_64-w64-mingw32-strip -o $(BUILD)/windows/tavlorn.exe $(BUILD)/windows/cmake/tavlorn.exe

windows-zip: prerequisites-windows-zip windows
	@JOBS=$(JOBS) sh tools/archive-dll.sh '$(VENDOR)' $(BUILD)/windows/archive-dll
	@JOBS=$(JOBS) sh tools/git2-dll.sh '$(VENDOR)' $(BUILD)/windows/git2-dll
	rm -rf $(WINDOWS_ZIP) $(BUILD)/windows/tavlorn-windows.zip
	mkdir -p $(WINDOWS_ZIP)
	cp $(BUILD)/windows/tavlorn.exe $(WINDOWS_ZIP)/
	sed 's/$$/\r/' docs/README-windows.txt > $(WINDOWS_ZIP)/README.TXT
	groff -man -Tascii -P-cbou docs/tavlorn.1 | sed 's/$$/\r/' > $(WINDOWS_ZIP)/TAVLORN.TXT
	sed 's/$$/\r/' LICENSE > $(WINDOWS_ZIP)/LICENSE.TXT
	if [ -f $(BUILD)/windows/archive-dll/archive.dll ]; then \
	  cp $(BUILD)/windows/archive-dll/archive.dll $(BUILD)/windows/archive-dll/*.TXT $(WINDOWS_ZIP)/; \
	fi
	if [ -f $(BUILD)/windows/git2-dll/git2.dll ]; then \
	  cp $(BUILD)/windows/git2-dll/git2.dll $(BUILD)/windows/git2-dll/*.TXT $(WINDOWS_ZIP)/; \
	fi
	cd $(WINDOWS_ZIP) && zip -q -X ../tavlorn-windows.zip *

windows-test:
	$(WINDOWS_CMAKE) -S . -B $(BUILD)/windows-test -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CORPUS_OPTION)
	$(CMAKE) --build $(BUILD)/windows-test -j $(JOBS)

# The unit tests for another Debian architecture (ARCH=arm64, armhf), built
# with Debian's cross compilers and that architecture's libraries (see
# cmake/debian-cross.cmake); .ci/cross.sh runs them under qemu-user.
cross-test:
	$(CMAKE) -S . -B $(BUILD)/cross-$(ARCH) -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake -DTAVLORN_CROSS_ARCH=$(ARCH) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLORN_WERROR=ON $(CORPUS_OPTION)
	$(CMAKE) --build $(BUILD)/cross-$(ARCH) -j $(JOBS) --target tavlorn_tests

# The program is installed stripped. CMake lists what it installed in
# install_manifest.txt; uninstall removes exactly that (with DESTDIR, as
# install was given it).
install: release
	$(CMAKE) --install $(BUILD)/release --prefix $(PREFIX) --strip

uninstall:
	@manifest=$(BUILD)/release/install_manifest.txt; \
	if [ ! -f "$$manifest" ]; then \
	  echo "uninstall: $$manifest is missing: nothing was installed from this build"; \
	  exit 0; \
	fi; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then rm -f "$$file" && echo "removed $$file"; fi; \
	done <"$$manifest"; \
	rm -f "$$manifest"

format:
	clang-format -i $$(find src tests fuzz bench -name '*.cpp' -o -name '*.h')

clean:
	rm -rf $(BUILD)

# Prerequisites and the Debian package. tools/prerequisites.sh installs (as
# root) or names the Debian packages that a target needs; when all are there
# it costs a few milliseconds. demo and install build through release,
# windows-zip (which asks for its own) through windows.
PREREQUISITES = build test bench deb windows windows-zip windows-test cross-test
.PHONY: $(PREREQUISITES:%=prerequisites-%) deb
release: prerequisites-build
test: prerequisites-test
bench: prerequisites-bench
deb: prerequisites-deb
windows: prerequisites-windows
windows-test: prerequisites-windows-test
cross-test: prerequisites-cross-test
$(PREREQUISITES:%=prerequisites-%):
	@CMAKE='$(CMAKE)' $(PREREQUISITES_ARCH) sh tools/prerequisites.sh $(@:prerequisites-%=%)
prerequisites-deb prerequisites-cross-test: PREREQUISITES_ARCH = ARCH='$(ARCH)'

# dpkg-buildpackage writes its results beside the source tree, so it builds a
# copy of the tree under $(BUILD)/deb and everything stays inside $(BUILD).
# ARCH names the Debian architecture of the package (default: this
# machine's); another one, such as arm64 or armhf, is cross-built with
# Debian's crossbuild-essential-ARCH and that architecture's libarchive-dev.
NATIVE_ARCH = $(shell dpkg --print-architecture 2>/dev/null)
ARCH ?= $(NATIVE_ARCH)
deb:
	rm -rf $(BUILD)/deb/tavlorn-$(ARCH) $(BUILD)/deb/*_$(ARCH).*
	mkdir -p $(BUILD)/deb/tavlorn-$(ARCH)
	tar -cf - --exclude=./.git --exclude=./build --exclude=./$(BUILD) --exclude=./bench/out . | tar -xf - -C $(BUILD)/deb/tavlorn-$(ARCH)
	cd $(BUILD)/deb/tavlorn-$(ARCH) && dpkg-buildpackage -us -uc -b -J$(JOBS) $(if $(filter-out $(NATIVE_ARCH),$(ARCH)),--host-arch=$(ARCH))
	@echo "$(BUILD)/deb/tavlorn_$$(dpkg-parsechangelog -l debian/changelog -S Version)_$(ARCH).deb"
