// SPDX-License-Identifier: MIT
// The extension outside VS Code: its manifest and language configuration, and extension.js on a
// stand-in of the vscode API whose language client talks to the built server (QUIMBEL; without it the
// tests of the server are skipped).
const assert = require('node:assert');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const Module = require('node:module');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const rpc = require('vscode-jsonrpc/node');

const manifest = require('../package.json');
const quimbel = process.env.QUIMBEL;
// Neither the server nor the command line may read the settings of whoever runs the tests.
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'quimbel-vscode-'));
const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: home };

const seen = { commands: new Map(), messages: [], edits: [], clients: [], onConfiguration: [] };
const settings = { path: 'quimbel-not-installed' };
const vscode = {
  window: { showErrorMessage: async (text) => void seen.messages.push(text) },
  commands: { registerCommand: (name, run) => seen.commands.set(name, run) },
  workspace: {
    getConfiguration: () => ({ get: (key, fallback) => settings[key] ?? fallback }),
    onDidChangeConfiguration: (listener) => seen.onConfiguration.push(listener),
    applyEdit: async (edit) => void seen.edits.push(edit),
  },
};
class LanguageClient {
  constructor(id, name, server) {
    Object.assign(this, { server, code2ProtocolConverter: { asUri: (uri) => uri },
      protocol2CodeConverter: { asWorkspaceEdit: async (edit) => edit } });
    seen.clients.push(this);
  }
  async start() {
    this.process = spawn(this.server.command, this.server.args, { env });
    this.connection = rpc.createMessageConnection(
      new rpc.StreamMessageReader(this.process.stdout), new rpc.StreamMessageWriter(this.process.stdin));
    this.connection.listen();
    // As VS Code's client: code actions come without their edits, which are asked for when applied.
    await this.connection.sendRequest('initialize', { processId: null, rootUri: null,
      capabilities: { textDocument: { codeAction: { resolveSupport: { properties: ['edit'] } } } } });
  }
  isRunning() { return Boolean(this.connection); }
  sendRequest(method, params) { return this.connection.sendRequest(method, params); }
  async stop() {
    await this.connection.sendRequest('shutdown');
    await this.connection.sendNotification('exit');
    await new Promise((resolve) => this.process.on('exit', resolve));
    this.connection.dispose();
    this.connection = undefined;
  }
}
const load = Module._load;
Module._load = function (request, ...rest) {
  return { vscode, 'vscode-languageclient/node': { LanguageClient } }[request] || load.call(this, request, ...rest);
};
const extension = require('../extension.js');
test.after(() => seen.clients.forEach((client) => client.process && client.process.kill()));

test('the manifest: every module file in the vb6 language, also those VS Code gives to another', () => {
  const [language] = manifest.contributes.languages;
  assert.deepStrictEqual(manifest.contributes.configurationDefaults['files.associations'],
    Object.fromEntries(language.extensions.map((extension) => [`*${extension}`, language.id])));
  assert.ok(language.extensions.includes('.bas') && language.extensions.includes('.cls'));
});

test('the indentation rules open and close the blocks', () => {
  const { increaseIndentPattern: open, decreaseIndentPattern: close } = require('../language-configuration.json').indentationRules;
  const lines = [  // line, opens a block, closes one
    ['Private Static Function F$(ByVal s$)', true, false], ['sub A(): end sub', false, false],
    ['10  If x Then \' why', true, false], ['If x Then y = 1', false, false], ['Else', true, true],
    ['Case Is > 2', true, true], ['DoEvents', false, false], ['    Type As Long', false, false],
    ['Loop Until x', false, true], ['#End If', false, true], ['End', false, false],
  ];
  for (const [line, opens, closes] of lines)
    assert.deepStrictEqual([open, close].map((rule) => new RegExp(rule.pattern, rule.flags).test(line)), [opens, closes], line);
});

test('quimbel.path: a program that is not there is named with the fix', async () => {
  await extension.activate({ subscriptions: [] });
  assert.deepStrictEqual([...seen.commands.keys()].sort(), manifest.contributes.commands.map((c) => c.command).sort());
  assert.strictEqual(seen.clients.length, 0);
  assert.match(seen.messages.pop(), /no program "quimbel-not-installed" is on the PATH.*set quimbel\.path/);

  const program = path.join(fs.mkdtempSync(path.join(home, 'bin-')), 'quimbel');
  fs.writeFileSync(program, '', { mode: 0o644 });
  assert.strictEqual(extension.findProgram('quimbel', { PATH: path.dirname(program) }), undefined, 'not executable');
  fs.chmodSync(program, 0o755);
  assert.strictEqual(extension.findProgram('quimbel', { PATH: `/nonexistent${path.delimiter}${path.dirname(program)}` }), program);
  assert.strictEqual(extension.findProgram(program, { PATH: '' }), program);
});

test('the server: started when quimbel.path changes; the module commands give what the command line gives',
  { skip: !quimbel && 'QUIMBEL is not set' }, async () => {
    settings.path = quimbel;
    await Promise.all(seen.onConfiguration.map((listener) => listener({ affectsConfiguration: (key) => key === 'quimbel.path' })));
    const client = seen.clients.at(-1);
    assert.deepStrictEqual(client.server, { command: quimbel, args: ['lsp'] });

    // A module of the example project that holds no byte Windows-1252 and Latin-1 read differently.
    const file = path.resolve(__dirname, '../../../examples/demo/Loja/modPrincipal.bas');
    const uri = `file://${file}`;
    let bytes = fs.readFileSync(file);
    let text = bytes.toString('latin1');
    client.connection.sendNotification('textDocument/didOpen', { textDocument: { uri, languageId: 'vb6', version: 1, text } });
    vscode.window.activeTextEditor = { document: { uri, languageId: 'vb6' } };
    const steps = [['quimbel.numberModule', 'number'], ['quimbel.unnumberModule', 'unnumber'], ['quimbel.numIndentModule', 'numindent']];
    for (const [version, [command, tool]] of steps.entries()) {
      await seen.commands.get(command)();
      const edit = seen.edits.pop();
      assert.deepStrictEqual(Object.keys((edit && edit.changes) || {}), [uri], `${command} changes the module alone`);
      const starts = [0, ...[...text.matchAll(/\n/g)].map((match) => match.index + 1)];
      const offset = ({ line, character }) => starts[line] + character;
      for (const change of [...edit.changes[uri]].reverse())  // in order and apart: the last first
        text = text.slice(0, offset(change.range.start)) + change.newText + text.slice(offset(change.range.end));
      const before = bytes;
      bytes = spawnSync(quimbel, [tool, '-', '--stdin-filename', file], { input: bytes, env }).stdout;
      assert.ok(!bytes.equals(before), `${tool} changes the module`);
      assert.strictEqual(text, bytes.toString('latin1'), command);
      client.connection.sendNotification('textDocument/didChange', { textDocument: { uri, version: version + 2 }, contentChanges: [{ text }] });
    }
    await seen.commands.get('quimbel.restartServer')();
    const restarted = seen.clients.at(-1);
    assert.ok(!client.isRunning() && restarted !== client && restarted.isRunning(), 'the restart replaces the server');
    await extension.deactivate();
    assert.ok(!restarted.isRunning());
  });
