#!/usr/bin/env bash
# Selling and collecting through the tool: stock received, a delivery with a
# discount, a receipt of its open amount (audited, then its audit cancelled),
# a second receipt of part of it, a receipt of more than is open (refused),
# an advance received from the customer and the rest of the delivery settled
# from it, then the account set's consistency check.
#
#   tools/flows/delivery-to-receipt.sh CLI ACCOUNT-SET-ARGS...
#   e.g. tools/flows/delivery-to-receipt.sh build/src/cli/qinghe-cli --home /tmp/qh --set 演示账套
#        tools/flows/delivery-to-receipt.sh build/src/cli/qinghe-cli --pg "host=… dbname=…"
# The account set needs goods S00001, partner K00001 and a bank account
# (the demo set has them: qinghe-cli … demo --docs 10).
set -euo pipefail
cli=$1; shift
person=${PERSON:-王艳}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

save() { # JSON ACCOUNT-SET-ARGS... → the saved and audited number
  printf '%s' "$1" > "$work/doc.json"
  shift
  "$cli" "$@" doc-save "$work/doc.json" --audit
}
settled() { "$cli" "${set_args[@]}" doc-show "$1" | sed -n 's/.*"settled": "\(.*\)".*/\1/p'; }

set_args=("$@")
bank=${BANK:-1}
save "{\"kind\":\"CKJH\",\"partner\":\"K00001\",\"person\":\"$person\",\"warehouse\":1,
  \"lines\":[{\"goods\":\"S00001\",\"qty\":10,\"price\":5}]}" "$@" > /dev/null
out=$(save "{\"kind\":\"SXCH\",\"partner\":\"K00001\",\"person\":\"$person\",\"warehouse\":1,\"discount\":\"5\",
  \"lines\":[{\"goods\":\"S00001\",\"qty\":5,\"price\":20,\"jk\":1}]}" "$@")
echo "delivery $out (100 less 5): settled $(settled "$out")"

whole=$(save "{\"kind\":\"SXSK\",\"partner\":\"K00001\",\"person\":\"$person\",\"bank\":$bank,
  \"lines\":[{\"document\":\"$out\"}]}" "$@")
echo "receipt $whole: delivery settled $(settled "$out")"
"$cli" "$@" doc-cancel "$whole" > /dev/null
echo "receipt $whole cancelled: delivery settled $(settled "$out")"

part=$(save "{\"kind\":\"SXSK\",\"partner\":\"K00001\",\"person\":\"$person\",\"bank\":$bank,
  \"lines\":[{\"document\":\"$out\",\"amount\":\"60\"}]}" "$@")
echo "receipt $part of 60: delivery settled $(settled "$out")"
if save "{\"kind\":\"SXSK\",\"partner\":\"K00001\",\"person\":\"$person\",\"bank\":$bank,
  \"lines\":[{\"document\":\"$out\",\"amount\":\"40\"}]}" "$@" 2> "$work/err"; then
  echo "a receipt of more than is open was saved" >&2; exit 1
fi
echo "receipt of 40 refused: $(cat "$work/err")"

advance=$("$cli" "$@" advance-save --type received --partner K00001 --bank "$bank" --amount 50 \
  --person "$person" --audit)
echo "advance $advance of 50 received"
rest=$(save "{\"kind\":\"SXSK\",\"partner\":\"K00001\",\"person\":\"$person\",\"bank\":$bank,\"useAdvance\":true,
  \"lines\":[{\"document\":\"$out\",\"amount\":\"35\"}]}" "$@")
echo "receipt $rest of 35 from the advance: delivery settled $(settled "$out")"

"$cli" "$@" check
