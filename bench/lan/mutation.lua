-- POST /api/wifi/mutate with a fresh op_uuid every time (a replayed one would be answered as
-- idempotent without any work). The session token comes from the environment (JETON).
local jeton = os.getenv("JETON")
local numero = 0

function setup(thread)
  numero = numero + 1
  thread:set("fil", numero)
end

local compteur = 0
function request()
  compteur = compteur + 1
  local op = string.format("banc-%d-%d", fil, compteur)
  local corps = string.format(
    '{"type":"upsert","table":"prestations_mariages","op_uuid":"%s","record":{"id":"r-%d","nom_client":"Banc %d"}}',
    op, compteur % 5000, compteur)
  return wrk.format("POST", "/api/wifi/mutate",
    { ["Authorization"] = "Bearer " .. jeton, ["Content-Type"] = "application/json" }, corps)
end
