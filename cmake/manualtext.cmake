# Renders the man page INPUT as plain ASCII text in OUTPUT (no hyphenation, no overstriking), with CR LF
# line ends so that every Windows editor shows its lines.
execute_process(COMMAND ${GROFF} -t -man -Tascii -P-cbou -rHY=0 ${INPUT}
  OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
