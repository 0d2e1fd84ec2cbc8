# Shared by the renderer tests (sourced): the test is skipped (exit 77, which
# CTest counts as skipped) when a program it needs is missing.

# need_tools "PACKAGES" TOOL...: names the first missing tool and the packages
# that bring them all.
need_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (sudo apt-get install $packages)"
            exit 77
        fi
    done
}
