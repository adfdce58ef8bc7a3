# Writes the site's service worker with a version taken from every other file of the site.
# cmake -DSITE=folder -DTEMPLATE=sw.js.in -P site_version.cmake
set(contents "")
foreach(file index.html fenmoor.js fenmoor.wasm marshlnd.htx manifest.webmanifest icon.svg)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents ${hash})
endforeach()
file(READ ${TEMPLATE} worker)
string(SHA256 version "${contents}${worker}")
string(SUBSTRING ${version} 0 16 FENMOOR_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
