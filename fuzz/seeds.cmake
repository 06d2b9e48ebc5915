# The seed corpus of the fuzz targets: kavro_seed_corpus writes fuzz/corpus/
# anew from the fixture boards,
#   build/kavro_seed_corpus fuzz/corpus
# and in a test build for this machine the test FuzzCorpus.SeedsAreWritten
# fails while a checked-in seed differs from what it writes (or is missing).
if(NOT KAVRO_FUZZ AND NOT (KAVRO_TESTS AND NOT CMAKE_CROSSCOMPILING))
  return()
endif()

add_executable(kavro_seed_corpus fuzz/seed_corpus.cpp fuzz/board_input.cpp)
target_link_libraries(kavro_seed_corpus PRIVATE kavro_board_writer kavro_part)

if(KAVRO_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME FuzzCorpus.SeedsAreWritten
    COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:kavro_seed_corpus>
            -DCORPUS=${PROJECT_SOURCE_DIR}/fuzz/corpus -DSCRATCH=${PROJECT_BINARY_DIR}/seed-corpus
            -P ${PROJECT_SOURCE_DIR}/fuzz/check_seeds.cmake)
endif()
