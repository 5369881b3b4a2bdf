# Precompiled headers: the standard headers and the stable engine core that nearly every unit
# includes are parsed once per kind of code instead of once per unit.
#
# A precompiled header only serves units compiled with matching code-generation flags, and
# -fPIC (libraries) differs from -fPIE (executables). So there is one holder target per
# kind; every target of that kind reuses the holder's header (tw_use_pch). A holder has no
# compile definitions of its own, so a target's extra definitions never contradict it.
option(TW_PCH "Precompile the common standard and engine headers" ON)
# CMake marks the precompiled header as a system header. That hides warnings of the engine
# headers in it, but without it g++ reports false -Warray-bounds inside libstdc++ from units
# that start from a precompiled header; the strict CI build (clang, warnings as errors) builds
# without precompiled headers, so the engine headers' warnings still stop it.

set(TW_PCH_STD_HEADERS
  <algorithm> <array> <chrono> <cmath> <coroutine> <cstddef> <cstdint> <functional> <limits>
  <map> <memory> <optional> <set> <sstream> <string> <string_view> <type_traits>
  <unordered_map> <utility> <variant> <vector>)
# Engine headers that change rarely and that most units reach anyway.
set(TW_PCH_ENGINE_HEADERS
  engine/math/Mathf.h engine/math/Vector2.h engine/math/Vector3.h engine/math/Vector4.h
  engine/math/Quaternion.h engine/math/Matrix4x4.h engine/math/Color.h engine/math/Rect.h
  engine/core/Text.h engine/core/Log.h engine/json/JSON.h
  engine/core/Object.h engine/core/Ref.h engine/reflect/Arg.h engine/reflect/TypeInfo.h
  engine/reflect/FieldCodec.h engine/reflect/ClassBuilder.h engine/reflect/Registry.h
  engine/core/Component.h engine/core/Routine.h engine/core/Behaviour.h
  engine/core/Transform.h engine/core/GameObject.h engine/core/Event.h)

# tw_pch_holder(name PIC|PIE libraries... [HEADERS headers...]): a target that only builds
# the precompiled header, with the usage requirements (include folders, definitions) of the
# libraries its users link.
function(tw_pch_holder name kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HEADERS")
  if(NOT TW_PCH)
    return()
  endif()
  set(headers ${TW_PCH_STD_HEADERS} ${arg_HEADERS})
  foreach(h ${TW_PCH_ENGINE_HEADERS})
    list(APPEND headers "${PROJECT_SOURCE_DIR}/${h}")
  endforeach()
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchHolder.cpp)
  target_precompile_headers(${name} PRIVATE ${headers})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} tw_warnings)
  if(kind STREQUAL "PIE")
    # Object libraries get -fPIC; executables' units are compiled with the PIE option.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
endfunction()

# tw_use_pch(target holder): the target's units start from the holder's precompiled header.
function(tw_use_pch target holder)
  if(TW_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
    # g++ 12 reports false -Warray-bounds and -Wstringop-* inside libstdc++'s string copies
    # in units that start from a precompiled header (the same units compile clean without
    # one); out-of-bounds accesses of ours are the sanitizer build's to catch.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
  endif()
endfunction()
