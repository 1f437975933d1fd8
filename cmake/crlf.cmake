# cmake -DOUT=FILE -P crlf.cmake SOURCE: SOURCE copied to FILE with CRLF line ends, for the
# text files of the Windows zip (Windows' own editor shows a bare LF file as one line).
file(READ ${CMAKE_ARGV4} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
