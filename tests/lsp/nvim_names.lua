-- Neovim as the client of moving through code and renaming: opens $QUIMBEL_MODULE, starts `quimbel lsp`,
-- sends each request of $QUIMBEL_REQUESTS (JSON: method, line, character, and newName for a rename) at
-- that place of the module, applies each rename's edits as Neovim does, writes every buffer, and writes
-- the answers to $QUIMBEL_ANSWERS as JSON. Any failure ends Neovim with exit code 1 and a message.
local function run()
  vim.o.fileencodings = 'ucs-bom,utf-8,cp1252'
  vim.o.fixendofline = false
  vim.o.hidden = true
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('QUIMBEL_MODULE')))
  local buffer = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({ name = 'quimbel', cmd = { os.getenv('QUIMBEL'), 'lsp' } })
  assert(id, 'quimbel lsp did not start')
  vim.lsp.buf_attach_client(buffer, id)
  local client = vim.lsp.get_client_by_id(id)
  assert(vim.wait(20000, function() return client.initialized end), 'no answer to initialize')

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

local ok, failure = pcall(run)
if not ok then
  io.stderr:write(tostring(failure) .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
