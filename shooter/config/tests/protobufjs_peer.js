// protobufjs as an independent reader and writer of table bytes.
// Usage: node protobufjs_peer.js PEERS_DIR < ops.json > results.json
// ops.json: [{"schema": "/path/config.proto", "type": "Config.scenes", "decode": "0a03..."},
//            {"schema": ..., "type": ..., "encode": {...object...}, "unpacked": true}, ...]
// A decode gives the message as a JSON object (schema field names, 64-bit integers as
// text, defaults left out); an encode gives {"hex": ...}. With "unpacked", every repeated
// numeric field is written unpacked, one tag per entry. Failures give {"error": text}.
"use strict";

const fs = require("fs");
const peersDir = process.argv[2];
const protobuf = require(require.resolve("protobufjs", { paths: [peersDir] }));

const roots = new Map();
function root(schema, unpacked) {
  const key = schema + (unpacked ? "#unpacked" : "");
  if (!roots.has(key)) {
    let text = fs.readFileSync(schema, "utf8");
    if (unpacked) {
      text = text.replace(/(repeated (?:int32|int64|float|double) \w+ = \d+)( \[packed = \w+\])?;/g,
                          "$1 [packed = false];");
    }
    roots.set(key, protobuf.parse(text, { keepCase: true }).root);
  }
  return roots.get(key);
}

const ops = JSON.parse(fs.readFileSync(0, "utf8"));
const results = ops.map((op) => {
  try {
    const type = root(op.schema, !!op.unpacked).lookupType(op.type);
    if (op.decode !== undefined) {
      const message = type.decode(Buffer.from(op.decode, "hex"));
      return type.toObject(message, { longs: String, json: true });
    }
    const error = type.verify(op.encode);
    if (error) throw new Error(error);
    return { hex: Buffer.from(type.encode(type.fromObject(op.encode)).finish()).toString("hex") };
  } catch (e) {
    return { error: String(e && e.message ? e.message : e) };
  }
});
process.stdout.write(JSON.stringify(results));
