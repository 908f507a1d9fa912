// SPDX-License-Identifier: MIT
// Starts `quimbel lsp` for the VB6 modules VS Code opens, starts it again when `quimbel.path` changes,
// and runs the server's numbering actions on the whole module as commands; everything else is the
// server's.
const fs = require('fs');
const os = require('os');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;
let restarting = Promise.resolve();
let extensionFolder;

// The program a platform package carries (scripts/package-vscode.sh puts it in server/); undefined in the
// package for every platform, which finds quimbel on the PATH.
function bundledServer(folder = extensionFolder) {
  if (!folder) return undefined;
  const file = process.platform === 'win32' ? path.join(folder, 'server', 'quimbel.exe')
    : path.join(folder, 'server', 'bin', 'quimbel');
  return fs.existsSync(file) ? file : undefined;
}

// The program a `quimbel.path` value names: the file itself when the value holds a folder, else the first
// of that name on the PATH (with Windows's program extensions); undefined when there is none.
function findProgram(setting, env = process.env) {
  const isProgram = (file) => {
    try {
      fs.accessSync(file, process.platform === 'win32' ? fs.constants.F_OK : fs.constants.X_OK);
      return fs.statSync(file).isFile();
    } catch {
      return false;
    }
  };
  const command = setting.replace(/^~(?=$|[\\/])/, os.homedir());
  if (/[\\/]/.test(command)) return isProgram(command) ? command : undefined;
  const extensions = process.platform === 'win32' ? ['', ...(env.PATHEXT || '.EXE').split(';')] : [''];
  for (const folder of (env.PATH || '').split(path.delimiter).filter(Boolean)) {
    for (const extension of extensions) {
      const file = path.join(folder, command + extension);
      if (isProgram(file)) return file;
    }
  }
  return undefined;
}

function notFoundMessage(setting) {
  const what = /[\\/]/.test(setting)
    ? `"${setting}" (the setting quimbel.path) is no program`
    : `no program "${setting}" is on the PATH`;
  return `Quimbel cannot start its language server: ${what}. Install Quimbel, or set quimbel.path to the ` +
    'full path of the quimbel program; the server starts as soon as the setting changes.';
}

async function startClient() {
  const configuration = vscode.workspace.getConfiguration('quimbel');
  const setting = configuration.get('path', 'quimbel');
  // A quimbel.path the user set wins; else the program the package carries; else the PATH's.
  const inspected = configuration.inspect ? configuration.inspect('path') : undefined;
  const chosen = inspected &&
    (inspected.workspaceFolderValue ?? inspected.workspaceValue ?? inspected.globalValue) !== undefined;
  const command = (!chosen && bundledServer()) || findProgram(setting);
  if (!command) {
    // Not awaited: the message stays until the user answers, and the extension goes on without a server.
    vscode.window.showErrorMessage(notFoundMessage(setting), 'Open Settings').then((choice) => {
      if (choice) vscode.commands.executeCommand('workbench.action.openSettings', 'quimbel.path');
    });
    return;
  }
  const started = new LanguageClient('quimbel', 'Quimbel', { command, args: ['lsp'] }, {
    documentSelector: [{ scheme: 'file', language: 'vb6' }],
  });
  client = started;
  try {
    await started.start();
  } catch {
    // The client has shown why; the restart command tries again.
  }
}

// Restarts run one after the other: each keystroke in the settings editor changes quimbel.path.
function restart() {
  const next = async () => {
    const old = client;
    client = undefined;
    if (old && old.isRunning()) await old.stop().catch(() => undefined);
    await startClient();
  };
  restarting = restarting.then(next, next);
  return restarting;
}

// The server offers each numbering action on the procedure at the cursor, on the module and on its
// project (data.scope); the commands take the module's, as `quimbel number FILE` would.
async function moduleEdit(send, uri, kind) {
  const start = { line: 0, character: 0 };
  const actions = await send('textDocument/codeAction', {
    textDocument: { uri },
    range: { start, end: start },
    context: { diagnostics: [], only: [kind] },
  });
  const action = (actions || []).find((item) => item.kind === kind && item.data && item.data.scope === 'module');
  if (!action) throw new Error(`the server offers no ${kind} action for the module`);
  return action.edit || (await send('codeAction/resolve', action)).edit;
}

async function rewriteModule(kind) {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.languageId !== 'vb6') {
    vscode.window.showInformationMessage('Quimbel: open a VB6 module first.');
    return;
  }
  if (!client || !client.isRunning()) {
    vscode.window.showErrorMessage('Quimbel: the language server is not running; run "Quimbel: Restart the Language Server".');
    return;
  }
  try {
    const uri = client.code2ProtocolConverter.asUri(editor.document.uri);
    const edit = await moduleEdit((method, params) => client.sendRequest(method, params), uri, kind);
    if (edit) await vscode.workspace.applyEdit(await client.protocol2CodeConverter.asWorkspaceEdit(edit));
  } catch (error) {
    vscode.window.showErrorMessage(`Quimbel: ${error.message}`);
  }
}

function activate(context) {
  extensionFolder = context.extensionPath;
  const commands = {
    'quimbel.restartServer': restart,
    'quimbel.numberModule': () => rewriteModule('source.quimbel.number'),
    'quimbel.unnumberModule': () => rewriteModule('source.quimbel.unnumber'),
    'quimbel.numIndentModule': () => rewriteModule('source.quimbel.numindent'),
  };
  for (const [name, run] of Object.entries(commands))
    context.subscriptions.push(vscode.commands.registerCommand(name, run));
  context.subscriptions.push(vscode.workspace.onDidChangeConfiguration((change) =>
    change.affectsConfiguration('quimbel.path') ? restart() : undefined));
  return restart();
}

async function deactivate() {
  await restarting;
  if (client && client.isRunning()) await client.stop();
}

module.exports = { activate, deactivate, findProgram, bundledServer };
