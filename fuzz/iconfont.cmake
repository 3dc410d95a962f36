# libFuzzer targets of the icon-font toolkit: fuzz_JsonFuzz and fuzz_EntitiesFuzz.
#   cmake -S . -B build-fuzz -G Ninja -DLUMIFROST_FUZZ=ON -DLUMIFROST_TESTS=OFF -DLUMIFROST_BENCH=OFF \
#     -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
#   ninja -C build-fuzz fuzz_JsonFuzz fuzz_EntitiesFuzz
#   build-fuzz/bin/fuzz_JsonFuzz -max_total_time=600 fuzz/corpus/json
#   build-fuzz/bin/fuzz_EntitiesFuzz -max_total_time=600 fuzz/corpus/entities
# The corpora are replayed by tests/iconfont.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  return()
endif()
if(NOT DEFINED LUMIFROST_SANITIZERS)
  set(LUMIFROST_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# The code under test gets coverage feedback and the sanitizers, not only the targets.
target_compile_options(lumifrost_iconfont PRIVATE ${LUMIFROST_SANITIZERS} -fsanitize=fuzzer-no-link)
target_compile_options(lumifrost_platform_core PRIVATE ${LUMIFROST_SANITIZERS} -fsanitize=fuzzer-no-link)
target_link_options(lumifrost_platform_core PRIVATE ${LUMIFROST_SANITIZERS})

foreach(name JsonFuzz EntitiesFuzz)
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/iconfont/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE lumifrost_object)
  target_compile_options(fuzz_${name} PRIVATE ${LUMIFROST_SANITIZERS} -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE ${LUMIFROST_SANITIZERS} -fsanitize=fuzzer)
endforeach()
