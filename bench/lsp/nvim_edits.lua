-- Neovim as the client of `quimbel lsp` on a large module ($QUIMBEL_MODULE): formatting it (the editor
-- asking for 7 spaces, so that most lines change) and then numbering it ("Number lines (module NAME)"),
-- each timed from the request to the edits applied in the buffer. Prints one line per step:
-- "STEP EDITS REQUEST_S APPLY_S". Any failure ends Neovim with exit code 1 and a message.
local function run()
  vim.o.fileencodings = 'ucs-bom,utf-8,cp1252'
  vim.o.fixendofline = false
  local module = os.getenv('QUIMBEL_MODULE')
  vim.cmd('edit ' .. vim.fn.fnameescape(module))
  local buffer = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({ name = 'quimbel', cmd = { os.getenv('QUIMBEL'), 'lsp' } })
  assert(id, 'quimbel lsp did not start')
  vim.lsp.buf_attach_client(buffer, id)
  local client = vim.lsp.get_client_by_id(id)
  assert(vim.wait(60000, function() return client.initialized end), 'no answer to initialize')

  local function ask(method, params)
    local answer, failure = client.request_sync(method, params, 600000, buffer)
    assert(answer, method .. ': ' .. tostring(failure))
    assert(not answer.err, method .. ': ' .. vim.inspect(answer.err))
    return answer.result
  end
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

local ok, failure = pcall(run)
if not ok then
  io.stderr:write(tostring(failure) .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
