# Run by cpack once it has written the package (CPACK_POST_BUILD_SCRIPTS). CPack gives the .deb's
# three ar members (debian-binary, control.tar.gz, data.tar.gz) the modes its own scratch files
# had, that is, the packer's umask; dpkg ignores them, but they make two packages of one commit
# differ. They are set to 100644, as dpkg-deb writes them: an ar member's header is 60 bytes, the
# mode 8 of them 40 bytes in, the size 10 bytes at 48; members start on even offsets.
set(set_modes [[
  my $file = shift;
  open(my $deb, '+<:raw', $file) or die "cannot open $file: $!\n";
  my $magic = '';
  read($deb, $magic, 8);
  $magic eq "!<arch>\n" or die "$file is not an ar archive\n";
  my $offset = 8;
  while (seek($deb, $offset, 0) && read($deb, my $header, 60) == 60) {
    substr($header, 58, 2) eq "`\n" or die "$file: no member header at $offset\n";
    my $size = substr($header, 48, 10) + 0;
    seek($deb, $offset + 40, 0) && print $deb '100644  ' or die "cannot write $file: $!\n";
    $offset += 60 + $size + ($size % 2);
  }
  close($deb) or die "cannot write $file: $!\n";
]])
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND "${CPACK_QUORVANE_PERL}" -e "${set_modes}" "${package}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "could not set the member modes of ${package}")
    endif()
  endif()
endforeach()
