# Copies the page's script INPUT to OUTPUT with the data package's random id
# replaced by one made from the package's own bytes (DATA).
file(READ ${INPUT} script)
file(SHA256 ${DATA} hash)
string(SUBSTRING ${hash} 0 32 id)
string(REGEX REPLACE "(\"package_uuid\": *\")[0-9a-f-]+\"" "\\1${id}\"" script "${script}")
file(WRITE ${OUTPUT} "${script}")
