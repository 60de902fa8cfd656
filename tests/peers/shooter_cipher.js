// The reference XXTEA (npm xxtea-node, through shooter_frames.js) as a batch oracle for the
// cipher and protected-preference tests. Input: one JSON array of operations on standard
// input; output: one JSON array of results in the same order. Bytes travel as hex text.
//
//   {op: "encrypt", key, hex}     -> {hex}
//   {op: "decrypt", key, hex}     -> {hex} or {hex: null} when it does not decipher
//   {op: "protect", key, hex}     -> {text}: the base64 of the enciphered bytes
//   {op: "unprotect", key, text}  -> {hex} or {hex: null}
'use strict';
const fs = require('fs');
const frames = require('./shooter_frames');

const bytes = (hex) => Buffer.from(hex, 'hex');
const hexOf = (b) => (b === null ? null : b.toString('hex'));

function run(op) {
  const key = bytes(op.key);
  switch (op.op) {
    case 'encrypt':
      return { hex: hexOf(frames.encipher(bytes(op.hex), key)) };
    case 'decrypt':
      return { hex: hexOf(frames.decipher(bytes(op.hex), key)) };
    case 'protect':
      return { text: frames.encipher(bytes(op.hex), key).toString('base64') };
    case 'unprotect':
      return { hex: hexOf(frames.decipher(Buffer.from(op.text, 'base64'), key)) };
    default:
      return { error: 'unknown op ' + op.op };
  }
}

const ops = JSON.parse(fs.readFileSync(0, 'utf8'));
process.stdout.write(JSON.stringify(ops.map(run)) + '\n');
