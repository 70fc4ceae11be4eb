# Debian packages of what the program loads at run time, which dpkg-shlibdeps cannot
# see in its ELF dependencies: the Qt SQL driver plugins of the three databases, the
# FreeTDS ODBC driver the SQL Server connection names, Qt's Turkish translations,
# OpenSSL for the HTTPS download of the exchange rates, and the X11 platform plugin.
# The one list: the .deb's Depends and scripts/check-package.sh both read it.
set(TAVRELO_RUNTIME_PACKAGES
  libqt6sql6-sqlite
  libqt6sql6-psql
  libqt6sql6-odbc
  tdsodbc
  unixodbc
  qt6-translations-l10n
  qt6-qpa-plugins
  libssl3
)
