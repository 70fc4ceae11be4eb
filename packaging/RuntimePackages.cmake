# Debian packages of what the program loads at run time, which dpkg-shlibdeps cannot
# see in its ELF dependencies: the Qt SQL driver plugins of the three databases, the
# FreeTDS ODBC driver the SQL Server connection names (it registers itself as
# "FreeTDS"), Qt's Turkish translations and OpenSSL for the HTTPS download of the
# exchange rates, and libpq and libxlsxwriter, which the program opens at their first use
# instead of linking them. The X11 platform plugin comes with libqt6gui6, which the program links.
# The one list of them: packaging/CMakeLists.txt puts it into the .deb's Depends.
set(TAVRELO_RUNTIME_PACKAGES
  libqt6sql6-sqlite
  libqt6sql6-psql
  libqt6sql6-odbc
  tdsodbc
  qt6-translations-l10n
  libssl3
  libpq5
  libxlsxwriter4
)
