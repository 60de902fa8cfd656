// protobufjs as a second, independent codec of the avatar schema.
// Usage: node protobufjs_peer.js PEERS_DIR SCHEMA_FILE < operations.json > results.json
//   {"op": "encode", "type": T, "value": {...}} -> {"hex": "0a00"}
//     (the value goes through fromObject; only the members given are set, so they are written)
//   {"op": "decode", "type": T, "hex": "0a00"}  -> {"value": {...}}
//     (toObject with JSON names, enums by name, 64-bit integers as decimal text; a -0 float
//      shows as the text "-0", since JSON has no -0)
// A failed operation gives {"error": text}.
"use strict";

const fs = require("fs");
const [peersDir, schemaFile] = process.argv.slice(2);
const protobuf = require(require.resolve("protobufjs", { paths: [peersDir] }));

const root = new protobuf.Root().loadSync(schemaFile);

function markNegativeZero(v) {
  if (Object.is(v, -0)) return "-0";
  if (Array.isArray(v)) return v.map(markNegativeZero);
  if (v !== null && typeof v === "object") {
    const out = {};
    for (const k of Object.keys(v)) out[k] = markNegativeZero(v[k]);
    return out;
  }
  return v;
}

const operations = JSON.parse(fs.readFileSync(0, "utf8"));
const results = operations.map((op) => {
  try {
    const type = root.lookupType("norbrix." + op.type);
    if (op.op === "encode") {
      return { hex: Buffer.from(type.encode(type.fromObject(op.value)).finish()).toString("hex") };
    }
    if (op.op === "decode") {
      const message = type.decode(Buffer.from(op.hex, "hex"));
      return { value: markNegativeZero(
          type.toObject(message, { longs: String, enums: String, json: true })) };
    }
    return { error: "unknown op " + op.op };
  } catch (e) {
    return { error: String(e && e.message ? e.message : e) };
  }
});
process.stdout.write(JSON.stringify(results));
