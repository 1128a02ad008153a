#!/usr/bin/env bash
# The buying cycle through the tool, as an operator would run it:
# a purchase order → a partial receipt → the rest ("全部到货") → a return of
# part of the first receipt, then the account set's consistency check.
#
#   tools/flows/order-to-return.sh CLI ACCOUNT-SET-ARGS...
#   e.g. tools/flows/order-to-return.sh build/src/cli/qinghe-cli --home /tmp/qh --set 演示账套
#        tools/flows/order-to-return.sh build/src/cli/qinghe-cli --pg "host=… dbname=…"
# The account set needs goods S00001/S00002, partner K00001 and an employee
# named in PERSON (the demo set has them: qinghe-cli … demo --docs 10).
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
state() { "$cli" "${set_args[@]}" doc-show "$1" | sed -n 's/.*"deliveryState": "\(.*\)".*/\1/p'; }

set_args=("$@")
order=$(save "{\"kind\":\"CKJHD\",\"partner\":\"K00001\",\"person\":\"$person\",
  \"lines\":[{\"goods\":\"S00001\",\"qty\":10,\"price\":5},{\"goods\":\"S00002\",\"qty\":4,\"price\":8}]}" "$@")
echo "order $order: $(state "$order")"

first=$(save "{\"kind\":\"CKJH\",\"partner\":\"K00001\",\"person\":\"$person\",\"order\":\"$order\",
  \"lines\":[{\"goods\":\"S00001\",\"qty\":6,\"price\":5},{\"goods\":\"S00002\",\"qty\":4,\"price\":8}]}" "$@")
echo "receipt $first: order $(state "$order")"

rest=$(save "{\"kind\":\"CKJH\",\"partner\":\"K00001\",\"person\":\"$person\",\"order\":\"$order\",
  \"lines\":[{\"goods\":\"S00001\",\"qty\":4,\"price\":5}]}" "$@")
echo "receipt $rest: order $(state "$order")"

back=$(save "{\"kind\":\"CKTH\",\"partner\":\"K00001\",\"person\":\"$person\",\"order\":\"$first\",
  \"lines\":[{\"goods\":\"S00001\",\"qty\":2,\"price\":5}]}" "$@")
echo "return $back of $first"

"$cli" "$@" check
