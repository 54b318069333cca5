# Sourced by the benchmarks: sets UTF8_LOCALE to a UTF-8 user locale
# (en_US.UTF-8), generating it with localedef into build/locales (LOCPATH)
# when the system lacks it, so that the benchmarks run where users are as
# well as in C. Empty when none can be had.
utf8_locale_ready() {
  [ "$(LC_ALL=$1 locale charmap 2>/dev/null)" = UTF-8 ]
}
UTF8_LOCALE=en_US.UTF-8
if ! utf8_locale_ready "$UTF8_LOCALE"; then
  export LOCPATH=$PWD/build/locales
  if ! utf8_locale_ready "$UTF8_LOCALE"; then
    mkdir -p "$LOCPATH"
    localedef -i en_US -f UTF-8 "$LOCPATH/$UTF8_LOCALE" 2>/dev/null || true
  fi
  utf8_locale_ready "$UTF8_LOCALE" || { echo "no UTF-8 locale: measuring in C only" >&2; UTF8_LOCALE=; }
fi
