// Prints the string, comment and number spans of an Odin file as the
// tm-grammars Odin grammar colours it (vscode-textmate on vscode-oniguruma):
// one line "LINE START END KIND" per span, KIND S, C or N, adjacent tokens
// of one kind joined. Usage: node odin_spans.js NODE_MODULES FILE
const path = require('path');
const fs = require('fs');
const modules = process.argv[2];
const tm = require(path.join(modules, 'vscode-textmate'));
const onig = require(path.join(modules, 'vscode-oniguruma'));

async function main() {
  const wasm = fs.readFileSync(path.join(modules, 'vscode-oniguruma/release/onig.wasm')).buffer;
  await onig.loadWASM(wasm);
  const registry = new tm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (p) => new onig.OnigScanner(p),
      createOnigString: (s) => new onig.OnigString(s),
    }),
    loadGrammar: async (scope) => {
      if (scope !== 'source.odin') return null;
      const raw = fs.readFileSync(path.join(modules, 'tm-grammars/grammars/odin.json'), 'utf8');
      return tm.parseRawGrammar(raw, 'odin.json');
    },
  });
  const grammar = await registry.loadGrammar('source.odin');
  const lines = fs.readFileSync(process.argv[3], 'utf8').split('\n');
  let stack = tm.INITIAL;
  const out = [];
  lines.forEach((line, n) => {
    const r = grammar.tokenizeLine(line, stack);
    stack = r.ruleStack;
    let last = null;
    for (const t of r.tokens) {
      const s = t.scopes.join(' ');
      const kind = /comment/.test(s) ? 'C' : /string/.test(s) ? 'S' : /constant\.numeric/.test(s) ? 'N' : null;
      const start = Buffer.byteLength(line.slice(0, t.startIndex));
      const end = Buffer.byteLength(line.slice(0, Math.min(t.endIndex, line.length)));
      if (!kind || end <= start) {
        last = null;
        continue;
      }
      if (last && last.kind === kind && last.end === start) last.end = end;
      else out.push((last = {line: n, start, end, kind}));
    }
  });
  for (const s of out) console.log(`${s.line} ${s.start} ${s.end} ${s.kind}`);
}
main().catch((e) => {
  console.error(e);
  process.exit(1);
});
