#!/usr/bin/env bash
# Installs what is needed, builds the program and the admin tool only (the tests
# and benchmarks are scripts/test.sh's), makes the installation in the program
# folder when there is none yet (the embedded default database) and starts the program.
# Extra arguments go to the program (for example --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tovan_insa tovan_insa_admin
./build/tools/admin/tovan_insa_admin "$@" init
exec ./build/app/tovan_insa "$@"
