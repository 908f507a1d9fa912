-- Neovim as the client of moving through code and renaming: opens $QUIMBEL_MODULE, starts `quimbel lsp`,
-- sends each request of $QUIMBEL_REQUESTS (JSON: method, line, character, and newName for a rename) at
-- that place of the module, applies each rename's edits as Neovim does, writes every buffer, and writes
-- the answers to $QUIMBEL_ANSWERS as JSON. Any failure ends Neovim with exit code 1 and a message.
local session = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/nvim_session.lua')
local function run()
  vim.o.hidden = true
  local buffer, client = session.open(os.getenv('QUIMBEL_MODULE'), 20000, 20000)

  local answers = {}
  for _, request in ipairs(vim.json.decode(os.getenv('QUIMBEL_REQUESTS'))) do
    local params = {
      textDocument = vim.lsp.util.make_text_document_params(buffer),
      position = { line = request.line, character = request.character },
      newName = request.newName,
    }
    local answer, failure = client.request_sync(request.method, params, 20000, buffer)
    assert(answer, request.method .. ': ' .. tostring(failure))
    table.insert(answers, { result = answer.result or vim.NIL, error = answer.err or vim.NIL })
    if request.method == 'textDocument/rename' and answer.result then
      vim.lsp.util.apply_workspace_edit(answer.result, client.offset_encoding)
    end
  end
  vim.cmd('wall')
  local file = assert(io.open(os.getenv('QUIMBEL_ANSWERS'), 'w'))
  file:write(vim.json.encode(answers))
  file:close()
end

session.run(run)
