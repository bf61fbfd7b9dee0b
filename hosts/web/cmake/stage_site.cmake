# Puts the page, the built script and wasm, the manifest, the icons and the service worker in
# one folder to serve. The service worker's cache is named after a hash of everything it keeps,
# so each new build replaces the cached copy once the old pages are closed.
#   cmake -DSRC=<hosts/web> -DBIN=<folder of marrowgate.js/.wasm> -DOUT=<site> -DNODE=<node> -P stage_site.cmake
file(MAKE_DIRECTORY "${OUT}")
foreach(f index.html manifest.webmanifest)
  configure_file("${SRC}/site/${f}" "${OUT}/${f}" COPYONLY)
endforeach()
foreach(f marrowgate.js marrowgate.wasm)
  configure_file("${BIN}/${f}" "${OUT}/${f}" COPYONLY)
endforeach()

foreach(size 192 512)
  if(NOT EXISTS "${OUT}/icon-${size}.png" OR "${SRC}/tools/make_icon.mjs" IS_NEWER_THAN "${OUT}/icon-${size}.png")
    execute_process(COMMAND "${NODE}" "${SRC}/tools/make_icon.mjs" ${size} "${OUT}/icon-${size}.png"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "make_icon.mjs failed for size ${size}")
    endif()
  endif()
endforeach()

set(all "")
foreach(f index.html manifest.webmanifest marrowgate.js marrowgate.wasm icon-192.png icon-512.png)
  file(SHA256 "${OUT}/${f}" h)
  string(APPEND all "${h}")
endforeach()
file(READ "${SRC}/site/sw.js" sw)
string(APPEND all "${sw}")
string(SHA256 build "${all}")
string(SUBSTRING "${build}" 0 16 MG_BUILD_ID)
configure_file("${SRC}/site/sw.js" "${OUT}/sw.js" @ONLY)
