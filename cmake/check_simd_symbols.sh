#!/bin/sh
# check_simd_symbols.sh NM NAMESPACE OBJECT...
#
# Fails when an object built with an instruction set's flags defines an
# externally visible symbol (strong, weak or COMDAT) outside NAMESPACE, the
# namespace of that set. Another object may use such a symbol, and the
# linker keeps one copy of an inline function or template instance for the
# whole program: were it this object's, wider instructions would run on
# processors chosen not to run them. A template instance whose arguments
# come from NAMESPACE carries it in its name and cannot be made elsewhere.
# The exceptions: the reference to the C++ exception personality routine,
# which every object carries alike, and AddressSanitizer's ODR indicators
# (__odr_asan.NAME), one per global that the object defines, whose global is
# checked itself.
set -u
nm=$1
namespace=$2
shift 2
if [ $# -eq 0 ]; then
  echo "check_simd_symbols: no objects given" >&2
  exit 2
fi
status=0
for object in "$@"; do
  if ! symbols=$("$nm" -C -g --defined-only "$object"); then
    echo "check_simd_symbols: $nm cannot read $object" >&2
    exit 2
  fi
  outside=$(printf '%s\n' "$symbols" | awk -v ns="$namespace::" '
    NF == 0 { next }
    { name = $0; sub(/^[0-9A-Fa-f]* *[A-Za-z] /, "", name) }
    name ~ /^DW\.ref\.__gxx_personality/ { next }
    name ~ /^__odr_asan[._]/ { next }
    index(name, ns) == 0 { print }')
  if [ -n "$outside" ]; then
    echo "$object defines symbols outside $namespace:"
    printf '%s\n' "$outside" | sed 's/^/  /'
    status=1
  fi
done
exit $status
