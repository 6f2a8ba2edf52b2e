# Mirrors the shipped content files into the build's content folder:
#   cmake -DSOURCE=dir -DDEST=dir -DFILES=a|b|c -DSTAMP=file -P copy_content.cmake
# The copied kinds (levels/, pictures/, config.json) are cleared first, so a file removed from
# the sources is removed from the build too; generated sounds and the font are left alone.
string(REPLACE "|" ";" files "${FILES}")
file(REMOVE_RECURSE ${DEST}/levels ${DEST}/pictures ${DEST}/config.json)
foreach(f IN LISTS files)
  get_filename_component(dir "${DEST}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SOURCE}/${f}" "${DEST}/${f}" ONLY_IF_DIFFERENT)
endforeach()
file(TOUCH ${STAMP})
