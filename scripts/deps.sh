# Shared by scripts/run and scripts/test: installs the Debian packages the build needs.
# Sourced, not run.

ZV_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config ccache libturbojpeg0-dev libgphoto2-dev
    qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
    qt6-image-formats-plugins qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-window
    qml6-module-qtquick-layouts qml6-module-qtquick-templates qml6-module-qtquick-dialogs
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qt-labs-folderlistmodel
    libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-videoio-dev
    libopencv-photo-dev libwebp-dev libavcodec-dev libavformat-dev libavutil-dev
    libswscale-dev libavfilter-dev libswresample-dev qt6-multimedia-dev libudev-dev libraw-dev zlib1g-dev libpng-dev
    qt6-translations-l10n)
ZV_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth x11-utils webp poppler-utils
    desktop-file-utils appstream shared-mime-info
    libxml2-utils imagemagick qml6-module-qttest locales ffmpeg)
# Long coverage-guided fuzzing sessions by hand (scripts/fuzz-projectfile); the test run fuzzes
# with its own driver and needs none of these.
ZV_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Scenarios run by hand on a virtual display with real key presses (scripts/scenario-*).
ZV_SCENARIO_PACKAGES=(xvfb xauth x11-utils xdotool imagemagick)

zv_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages (${missing[*]}) and not root: install them or run as root." >&2
            return 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# At most two compile jobs: the project's machines have two cores.
ZV_JOBS=${ZV_JOBS:-2}
