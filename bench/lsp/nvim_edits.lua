-- Neovim as the client of `quimbel lsp` on a large module ($QUIMBEL_MODULE): formatting it (the editor
-- asking for 7 spaces, so that most lines change) and then numbering it ("Number lines (module NAME)"),
-- each timed from the request to the edits applied in the buffer. Prints one line per step:
-- "STEP EDITS REQUEST_S APPLY_S". Any failure ends Neovim with exit code 1 and a message.
local session = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') ..
  '/../../tests/lsp/nvim_session.lua')
local function run()
  local module = os.getenv('QUIMBEL_MODULE')
  local buffer, client, ask = session.open(module, 60000, 600000)
  local function report(step, count, asked, applied)
    io.stdout:write(string.format('%s %d %.3f %.3f\n', step, count, asked, applied))
  end
  local clock = vim.loop.hrtime

  local start = clock()
  local edits = ask('textDocument/formatting', {
    textDocument = vim.lsp.util.make_text_document_params(buffer),
    options = { tabSize = 7, insertSpaces = true },
  })
  local answered = clock()
  vim.lsp.util.apply_text_edits(edits, buffer, client.offset_encoding)
  report('format', #edits, (answered - start) / 1e9, (clock() - answered) / 1e9)

  start = clock()
  local actions = ask('textDocument/codeAction', {
    textDocument = vim.lsp.util.make_text_document_params(buffer),
    range = { start = { line = 0, character = 0 }, ['end'] = { line = 0, character = 0 } },
    context = { diagnostics = {}, only = { 'source.quimbel.number' } },
  })
  local chosen
  for _, action in ipairs(actions) do
    if action.title:match('^Number lines %(module ') then chosen = action end
  end
  assert(chosen, 'no action to number the module in ' .. vim.inspect(actions))
  if not chosen.edit then chosen = ask('codeAction/resolve', chosen) end
  answered = clock()
  local count = 0
  for _, changes in pairs(chosen.edit.changes or {}) do count = count + #changes end
  vim.lsp.util.apply_workspace_edit(chosen.edit, client.offset_encoding)
  report('number', count, (answered - start) / 1e9, (clock() - answered) / 1e9)
  vim.cmd('write ' .. vim.fn.fnameescape(os.getenv('QUIMBEL_WRITTEN')))
end

session.run(run)
