# The build settings reach the code exactly as given, whatever they hold, and a setting with a
# control character is refused at configure time. Run as:
#   cmake -DSRC=<source dir> -DOUT=<scratch dir> -DCXX=<c++ compiler> -P settings_test.cmake
include(${SRC}/shell/settings.cmake)
set(names MG_ANDROID_GAME_ID MG_APPLE_ID MG_STORE_PAGE_URL MG_QUILLNEWS_URL MG_TWITTER_URL MG_COBBLEBAY_URL)
foreach(n IN LISTS names)
  set(${n} "https://example.com/")
endforeach()

if(DEFINED REFUSE)
  # A child run: one setting holds the control character REFUSE (a code); this must fail.
  string(ASCII ${REFUSE} ch)
  set(MG_STORE_PAGE_URL "https://example.com/${ch}evil")
  mg_write_settings(${SRC}/shell/settings.h.in ${OUT}/refused.h ${names})
  return()
endif()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# Quotes, backslashes and a would-be comment: written into a literal, they must stay text.
set(MG_STORE_PAGE_URL [=[https://example.com/?q="; int injected = 1; const char* rest = "\]=])
set(MG_TWITTER_URL [=[https://example.com/a\"b\\c//d/*e*/]=])
mg_write_settings(${SRC}/shell/settings.h.in ${OUT}/settings.h ${names})
file(WRITE ${OUT}/check.cpp "#include <cstdio>
#include <cstring>
#include \"settings.h\"
int main() {
    int bad = 0;
    if (std::strcmp(mg::settings::storePageUrl, R\"mg(${MG_STORE_PAGE_URL})mg\") != 0) bad = 1;
    if (std::strcmp(mg::settings::twitterUrl, R\"mg(${MG_TWITTER_URL})mg\") != 0) bad = 1;
    if (bad) std::printf(\"store page: %s\\ntwitter: %s\\n\", mg::settings::storePageUrl, mg::settings::twitterUrl);
    return bad;
}
")
execute_process(COMMAND ${CXX} -std=c++20 -I${OUT} ${OUT}/check.cpp -o ${OUT}/check
                RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "a setting holding quotes broke the generated header:\n${out}")
endif()
execute_process(COMMAND ${OUT}/check RESULT_VARIABLE ran OUTPUT_VARIABLE out)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the settings did not reach the code as given:\n${out}")
endif()

foreach(code 10 13 9 1 127)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${SRC} -DOUT=${OUT} -DREFUSE=${code} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE refused OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(refused EQUAL 0)
    message(FATAL_ERROR "a setting with control character ${code} was accepted")
  endif()
  if(NOT out MATCHES "MG_STORE_PAGE_URL holds a control character")
    message(FATAL_ERROR "the refusal of control character ${code} does not name the setting:\n${out}")
  endif()
endforeach()
message(STATUS "settings: quotes and backslashes kept as text; control characters refused")
