' SYNTAX TEST "source.vb6" "a module written as real code is"
Attribute VB_Name = "modMessy"
'         ^^^^^^^ entity.other.attribute-name.vb6
#Const DEBUG_ON = 1
'^^^^^ keyword.control.directive.vb6
#end if
'^^^^^^ keyword.control.directive.vb6
Private Type tRec
'            ^^^^ entity.name.type.vb6
    Sub As Long
'   ^^^ variable.other.member.vb6 - storage.type.vb6
End Type
Public Declare Function GetTickCount& Lib "kernel32" ()
'                       ^^^^^^^^^^^^^ entity.name.function.vb6
private sub OneLine(): end sub
'           ^^^^^^^ entity.name.function.vb6
'                      ^^^ keyword.control.vb6
Public Function Trim2$(ByVal s$)
    Dim n&, h As Long, d As Date
'        ^ storage.type.suffix.vb6 - keyword.operator.concatenation.vb6
    h = &H1F& + &O17 + 1.5E+3# + n& & "x"
'       ^^^^^ constant.numeric.hex.vb6
'           ^ storage.type.suffix.vb6 - keyword.operator.concatenation.vb6
'               ^^^^ constant.numeric.octal.vb6
'                      ^^^^^^^ constant.numeric.decimal.vb6
    d = #1/2/2000#: If d = #12:30:00 PM# Then d = Now
'       ^^^^^^^^^^ constant.other.date.vb6
'                          ^^^^^^^^^^^^^ constant.other.date.vb6
    Open "x.txt" For Input As #1: Print #1, Left$(s$, 2)
'                              ^ constant.numeric.decimal.vb6 - constant.other.date.vb6
'                                           ^^^^^ support.function.vb6
10  Do: n = n + 1: Loop Until n > 3
' <-- entity.name.label.line-number.vb6
'                  ^^^^ keyword.control.vb6
Retry: s$ = "say ""hi"" ' not a comment" ' a comment
' <----- entity.name.label.vb6
'           ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.double.vb6
'                ^^ constant.character.escape.quote.vb6
'                                        ^^^^^^^^^^^ comment.line.quote.vb6
    If n > 0 Then
        n = 1
    Else: n = 0
'   ^^^^ keyword.control.vb6 - entity.name.label.vb6
    End If
    REM in capitals: Loop
'                    ^^^^ comment.line.rem.vb6 - keyword.control.vb6
    n = 1: rem after a colon
'          ^^^ comment.line.rem.vb6
    ' a comment continued _
20 On Error GoTo 0
' <----------------- comment.line.quote.vb6
    n = 2 ' and again _
           _
30 x
' <---- comment.line.quote.vb6
40  n = n + _
50
' <-- constant.numeric.decimal.vb6 - entity.name.label.line-number.vb6
    s$ = Rem_x & rs!End & rs.Open & rs.Loop & rs.Rem & n
'        ^^^^^ - comment.line.rem.vb6
'                                                ^^^ variable.other.member.vb6 - comment.line.rem.vb6
'                   ^^^ variable.other.member.vb6 - keyword.control.vb6
'                                      ^^^^ variable.other.member.vb6
    GoTo Retry
'        ^^^^^ entity.name.label.vb6
    On Error GoTo 0: Resume Next
'                 ^ constant.numeric.decimal.vb6
'                           ^^^^ keyword.control.vb6
End Function
