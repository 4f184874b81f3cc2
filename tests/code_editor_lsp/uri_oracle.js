// For each pair [path, uri] in the JSON array on standard input, prints
// [URI.file(path).toString(), URI.parse(uri).fsPath] from vscode-uri.
const path = require('path');
const { URI } = require(path.join(process.argv[2], 'node_modules/vscode-uri'));
let input = '';
process.stdin.on('data', (d) => (input += d));
process.stdin.on('end', () => {
  const pairs = JSON.parse(input);
  process.stdout.write(JSON.stringify(pairs.map(([p, u]) => [URI.file(p).toString(), URI.parse(u).fsPath])));
});
