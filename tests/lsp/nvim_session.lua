-- What the Neovim scripts driving `quimbel lsp` share: opening a module with `quimbel lsp` ($QUIMBEL)
-- attached, asking it, and ending Neovim with exit code 1 and the message when anything fails.
local session = {}

--- Opens `module`, starts and attaches the server, and waits up to `initMs` for it to initialise.
--- Returns the buffer, the client, and ask(method, params), which waits up to `requestMs` for an answer
--- and fails on an error answer.
function session.open(module, initMs, requestMs)
  vim.o.fileencodings = 'ucs-bom,utf-8,cp1252'
  vim.o.fixendofline = false
  vim.cmd('edit ' .. vim.fn.fnameescape(module))
  local buffer = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({ name = 'quimbel', cmd = { os.getenv('QUIMBEL'), 'lsp' } })
  assert(id, 'quimbel lsp did not start')
  vim.lsp.buf_attach_client(buffer, id)
  local client = vim.lsp.get_client_by_id(id)
  assert(vim.wait(initMs, function() return client.initialized end), 'no answer to initialize')
  local function ask(method, params)
    local answer, failure = client.request_sync(method, params, requestMs, buffer)
    assert(answer, method .. ': ' .. tostring(failure))
    assert(not answer.err, method .. ': ' .. vim.inspect(answer.err))
    return answer.result
  end
  return buffer, client, ask
end

--- Runs `body`, then quits Neovim: with exit code 1 and the message on standard error when it failed.
function session.run(body)
  local ok, failure = pcall(body)
  if not ok then
    io.stderr:write(tostring(failure) .. '\n')
    vim.cmd('cquit 1')
  end
  vim.cmd('qall!')
end

return session
