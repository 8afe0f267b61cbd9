# Debian's split OpenCV -dev packages ship neither a CMake config nor a pkg-config file.
find_path(ZV_OPENCV_INCLUDE opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(zv_opencv INTERFACE)
target_include_directories(zv_opencv SYSTEM INTERFACE ${ZV_OPENCV_INCLUDE})
foreach(m core imgproc imgcodecs videoio photo)
    find_library(ZV_OPENCV_${m} opencv_${m} REQUIRED)
    target_link_libraries(zv_opencv INTERFACE ${ZV_OPENCV_${m}})
endforeach()
