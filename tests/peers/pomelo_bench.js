// Times the reference codec (npm pomelo-protocol) on the messages of the Pomelo codec
// benchmark: argv[2] is a JSON file {count, body, kinds: [{name, id, type, route}]}. Prints
// {name: {encode: seconds, decode: seconds}} for `count` messages of each kind.
'use strict';
const fs = require('fs');
const P = require('pomelo-protocol');

const run = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const result = {};
let sink = 0;
for (const k of run.kinds) {
  let pkg = null;
  let t = process.hrtime.bigint();
  for (let i = 0; i < run.count; ++i) {
    pkg = P.Package.encode(P.Package.TYPE_DATA, P.Message.encode(k.id, k.type, 0, k.route, P.strencode(run.body), 0));
    sink += pkg.length;
  }
  const encode = Number(process.hrtime.bigint() - t) / 1e9;
  t = process.hrtime.bigint();
  for (let i = 0; i < run.count; ++i) {
    const m = P.Message.decode(P.Package.decode(pkg).body);
    sink += P.strdecode(m.body).length;
  }
  const decode = Number(process.hrtime.bigint() - t) / 1e9;
  result[k.name] = { encode, decode };
}
result.sink = sink;
process.stdout.write(JSON.stringify(result) + '\n');
