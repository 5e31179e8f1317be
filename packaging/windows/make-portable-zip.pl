#!/usr/bin/perl
# Writes the portable zip so that the same files give the same bytes on any machine at any time:
# the entries in the order given, each with the one time stamp given (seconds since 1970, from
# the commit) and no extra fields, which would carry the files' own access and change times and
# their owner. cmake -E tar cannot leave those out. IO::Compress::Zip comes with Debian's perl.
#   make-portable-zip.pl ZIP SECONDS FILE...    (the files by their names in the current folder)
use strict;
use warnings;
use IO::Compress::Zip qw($ZipError :zip_method);
use POSIX qw(tzset);

my ($zip, $seconds, @files) = @ARGV;
die "usage: make-portable-zip.pl ZIP SECONDS FILE...\n" unless @files && $seconds =~ /^\d+$/;
# A zip keeps local time; UTC makes it the same wherever it is built.
$ENV{TZ} = 'UTC';
tzset();

my $out;
for my $file (@files) {
  open(my $in, '<:raw', $file) or die "cannot read $file: $!\n";
  my $content = do { local $/; <$in> };
  close $in;
  # Minimal leaves out the extra fields, and with them the files' modes: Windows has no use
  # for them.
  my %entry = (Name => $file, Time => $seconds, Minimal => 1, Method => ZIP_CM_DEFLATE);
  if ($out) {
    $out->newStream(%entry) or die "cannot add $file: $ZipError\n";
  } else {
    $out = IO::Compress::Zip->new($zip, %entry) or die "cannot write $zip: $ZipError\n";
  }
  $out->print($content);
}
$out->close or die "cannot write $zip: $ZipError\n";
