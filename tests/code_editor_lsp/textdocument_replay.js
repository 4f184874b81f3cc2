// Replays the document notifications a test server logged (one JSON message
// per line in the file named by argv[2]) through the reference incremental
// update of vscode-languageserver-textdocument, and prints each document's
// final text as one JSON object {uri: text}.
const fs = require('fs');
const path = require('path');
const root = process.argv[3];
const { TextDocument } = require(path.join(root, 'node_modules/vscode-languageserver-textdocument'));
const docs = {};
for (const line of fs.readFileSync(process.argv[2], 'utf8').split('\n')) {
  if (!line) continue;
  const m = JSON.parse(line);
  if (m.method === 'textDocument/didOpen') {
    const td = m.params.textDocument;
    docs[td.uri] = TextDocument.create(td.uri, td.languageId, td.version, td.text);
  } else if (m.method === 'textDocument/didChange') {
    const td = m.params.textDocument;
    docs[td.uri] = TextDocument.update(docs[td.uri], m.params.contentChanges, td.version);
  }
}
const out = {};
for (const uri of Object.keys(docs)) out[uri] = docs[uri].getText();
process.stdout.write(JSON.stringify(out));
