// The Pomelo reference codec (npm pomelo-protocol) as a batch oracle for the codec tests.
// Input: one JSON array of operations on standard input. Output: one JSON array of results, in
// the same order. Bytes travel as hex text; texts as arrays of UTF-16 units, so that lone
// surrogates survive the trip.
//
//   {op: "pkgEncode", type, body}             -> {hex}
//   {op: "pkgDecode", hex}                    -> {result: record or [records]}, record {type, body}
//   {op: "msgEncode", id, type, compress, route, body} -> {hex} or {error}
//   {op: "msgDecode", hex}                    -> {id, type, compressRoute, route, body}
//   {op: "strencode", units, branch}          -> {hex}
//   {op: "strdecode", hex, branch}            -> {units}
// `branch` is "node" (the package's Buffer branch) or "browser" (the same file run with a
// `window` defined, as it runs in a page).
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const node = require('pomelo-protocol');

function loadBrowser() {
  const file = path.join(path.dirname(require.resolve('pomelo-protocol')), 'lib', 'protocol.js');
  const context = { window: {}, module: { exports: {} } };
  context.exports = context.module.exports;
  vm.createContext(context);
  vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
  return context.window.Protocol || context.module.exports;
}
const browser = loadBrowser();

const hex = (bytes) => (bytes == null ? null : Buffer.from(bytes).toString('hex'));
const bytes = (text) => (text == null ? null : Buffer.from(text, 'hex'));
const units = (s) => Array.from({ length: s.length }, (_, i) => s.charCodeAt(i));
const text = (u) => String.fromCharCode(...u);
const record = (p) => ({ type: p.type, body: hex(p.body) });

function run(op) {
  const P = op.branch === 'browser' ? browser : node;
  try {
    switch (op.op) {
      case 'pkgEncode':
        return { hex: hex(P.Package.encode(op.type, bytes(op.body))) };
      case 'pkgDecode': {
        const r = P.Package.decode(bytes(op.hex));
        return { result: Array.isArray(r) ? r.map(record) : record(r) };
      }
      case 'msgEncode':
        return { hex: hex(P.Message.encode(op.id, op.type, op.compress ? 1 : 0, op.route, bytes(op.body), 0)) };
      case 'msgDecode': {
        const m = P.Message.decode(bytes(op.hex));
        return { id: m.id, type: m.type, compressRoute: !!m.compressRoute, route: m.route, body: hex(m.body) };
      }
      case 'strencode':
        return { hex: hex(P.strencode(text(op.units))) };
      case 'strdecode':
        return { units: units(P.strdecode(bytes(op.hex))) };
      default:
        return { error: 'unknown op ' + op.op };
    }
  } catch (e) {
    return { error: e.message };
  }
}

let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { input += chunk; });
process.stdin.on('end', () => {
  process.stdout.write(JSON.stringify(JSON.parse(input).map(run)) + '\n');
});
