// Decodes message bodies with protobufjs, as an independent reader of our encodings.
// Usage: node protobufjs_decode.js PEERS_DIR SCHEMA_FILE < cases.json > decoded.json
// cases.json: [{"type": "LoginR", "hex": "0a03616263"}, ...]
// decoded.json: one entry per case, the decoded message as a JSON object (schema field
// names, enumerations by name, 64-bit integers and bytes as text), or {"error": text}.
"use strict";

const fs = require("fs");
const [peersDir, schemaFile] = process.argv.slice(2);
const protobuf = require(require.resolve("protobufjs", { paths: [peersDir] }));

const root = new protobuf.Root().loadSync(schemaFile, { keepCase: true });
const cases = JSON.parse(fs.readFileSync(0, "utf8"));
const decoded = cases.map(({ type, hex }) => {
  try {
    const messageType = root.lookupType("Msg." + type);
    const message = messageType.decode(Buffer.from(hex, "hex"));
    return messageType.toObject(message, {
      longs: String, enums: String, bytes: String, json: true });
  } catch (e) {
    return { error: String(e && e.message ? e.message : e) };
  }
});
process.stdout.write(JSON.stringify(decoded));
