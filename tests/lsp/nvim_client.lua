-- A real editor as the client: Neovim opens $QUIMBEL_MODULE, starts `quimbel lsp`, formats the module
-- (the editor asking for tabs of 8), applies the code action titled $QUIMBEL_ACTION at line
-- $QUIMBEL_LINE, and writes the file. Any failure ends Neovim with exit code 1 and a message.
local session = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/nvim_session.lua')
local function run()
  local buffer, client, ask = session.open(os.getenv('QUIMBEL_MODULE'), 20000, 20000)

  local edits = ask('textDocument/formatting', {
    textDocument = vim.lsp.util.make_text_document_params(buffer),
    options = { tabSize = 8, insertSpaces = false },
  })
  assert(#edits > 0, 'formatting changed nothing')
  vim.lsp.util.apply_text_edits(edits, buffer, client.offset_encoding)

  local line = tonumber(os.getenv('QUIMBEL_LINE'))
  local actions = ask('textDocument/codeAction', {
    textDocument = vim.lsp.util.make_text_document_params(buffer),
    range = { start = { line = line, character = 0 }, ['end'] = { line = line, character = 0 } },
    context = { diagnostics = {} },
  })
  local chosen
  for _, action in ipairs(actions) do
    if action.title == os.getenv('QUIMBEL_ACTION') then chosen = action end
  end
  assert(chosen, 'no action ' .. os.getenv('QUIMBEL_ACTION') .. ' in ' .. vim.inspect(actions))
  if not chosen.edit then chosen = ask('codeAction/resolve', chosen) end
  vim.lsp.util.apply_workspace_edit(chosen.edit, client.offset_encoding)
  vim.cmd('wall')
end

session.run(run)
