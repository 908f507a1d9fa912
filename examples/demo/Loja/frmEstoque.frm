VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Object = "{86CF1D34-0C5F-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCT2.OCX"
Object = "{38911DA0-E448-11D0-84A3-00DD01104159}#1.1#0"; "COMCT332.OCX"
Object = "{BDC217C8-ED16-11CD-956C-0000C04E4C0A}#1.1#0"; "TABCTL32.OCX"
Object = "{5E9E78A0-531B-11CF-91F6-C2863C385E30}#1.0#0"; "MSFLXGRD.OCX"
Object = "{3B7C8863-D78F-101B-B9B5-04021C009402}#1.2#0"; "RICHTX32.OCX"
Object = "{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0"; "COMDLG32.OCX"
Object = "{248DD890-BB45-11CF-9ABC-0080C7E7B78D}#1.0#0"; "MSWINSCK.OCX"
Object = "{48E59290-9880-11CF-9754-00AA00C00908}#1.0#0"; "MSINET.OCX"
Object = "{648A5603-2C6E-101B-82B6-000000000014}#1.1#0"; "MSCOMM32.OCX"
Begin VB.Form frmEstoque 
   Caption         =   "Controle de Estoque"
   ClientHeight    =   7320
   ClientLeft      =   165
   ClientTop       =   450
   ClientWidth     =   9840
   BeginProperty Font 
      Name            =   "Tahoma"
      Size            =   8.25
      Charset         =   0
      Weight          =   400
      Underline       =   0   'False
      Italic          =   0   'False
      Strikethrough   =   0   'False
   EndProperty
   LinkTopic       =   "Form1"
   ScaleHeight     =   7320
   ScaleWidth      =   9840
   StartUpPosition =   3  'Windows Default
   Begin MSComctlLib.ImageList imlIcones 
      Left            =   4800
      Top             =   4740
      _ExtentX        =   1005
      _ExtentY        =   1005
      BackColor       =   -2147483643
      ImageWidth      =   16
      ImageHeight     =   16
      MaskColor       =   12632256
      _Version        =   393216
      BeginProperty Images {2C247F25-8591-11D1-B16A-00C0F0283628} 
         NumListImages   =   5
         BeginProperty ListImage1 {2C247F27-8591-11D1-B16A-00C0F0283628} 
            Picture         =   "frmEstoque.frx":0000
            Key             =   "novo"
         EndProperty
         BeginProperty ListImage2 {2C247F27-8591-11D1-B16A-00C0F0283628} 
            Picture         =   "frmEstoque.frx":0352
            Key             =   "abrir"
         EndProperty
         BeginProperty ListImage3 {2C247F27-8591-11D1-B16A-00C0F0283628} 
            Picture         =   "frmEstoque.frx":06A4
            Key             =   "salvar"
         EndProperty
         BeginProperty ListImage4 {2C247F27-8591-11D1-B16A-00C0F0283628} 
            Picture         =   "frmEstoque.frx":09F6
            Key             =   "imprimir"
         EndProperty
         BeginProperty ListImage5 {2C247F27-8591-11D1-B16A-00C0F0283628} 
            Picture         =   "frmEstoque.frx":0D48
            Key             =   "localizar"
         EndProperty
      EndProperty
   End
   Begin ComCtl3.CoolBar cbrFerramentas 
      Align           =   1  'Align Top
      Height          =   420
      Left            =   0
      TabIndex        =   0
      Top             =   0
      Width           =   9840
      _ExtentX        =   17357
      _ExtentY        =   741
      BandCount       =   2
      _CBWidth        =   9840
      _CBHeight       =   420
      _Version        =   "6.7.8988"
      Child1          =   "tlbFerramentas"
      MinHeight1      =   360
      Width1          =   4800
      NewRow1         =   0   'False
      Caption2        =   "Busca"
      MinHeight2      =   360
      Width2          =   5040
      NewRow2         =   0   'False
      Begin MSComctlLib.Toolbar tlbFerramentas 
         Height          =   360
         Left            =   165
         TabIndex        =   1
         Top             =   30
         Width           =   4560
         _ExtentX        =   8043
         _ExtentY        =   635
         ButtonWidth     =   609
         ButtonHeight    =   582
         Style           =   1
         ImageList       =   "imlIcones"
         _Version        =   393216
         BeginProperty Buttons {66833FE8-8583-11D1-B16A-00C0F0283628} 
            NumButtons      =   8
            BeginProperty Button1 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "novo"
               Object.ToolTipText     =   "Novo produto"
               ImageIndex      =   1
            EndProperty
            BeginProperty Button2 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "abrir"
               Object.ToolTipText     =   "Abrir"
               ImageIndex      =   2
            EndProperty
            BeginProperty Button3 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "salvar"
               Object.ToolTipText     =   "Salvar"
               ImageIndex      =   3
            EndProperty
            BeginProperty Button4 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "sep1"
               Style           =   3
            EndProperty
            BeginProperty Button5 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "imprimir"
               Object.ToolTipText     =   "Imprimir"
               ImageIndex      =   4
            EndProperty
            BeginProperty Button6 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "localizar"
               Object.ToolTipText     =   "Localizar"
               ImageIndex      =   5
            EndProperty
            BeginProperty Button7 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "sep2"
               Style           =   3
            EndProperty
            BeginProperty Button8 {66833FEA-8583-11D1-B16A-00C0F0283628} 
               Key             =   "baixo"
               Object.ToolTipText     =   "Só estoque baixo"
               ImageIndex      =   5
               Style           =   1
               Value           =   1
            EndProperty
         EndProperty
      End
   End
   Begin MSComctlLib.StatusBar stbStatus 
      Align           =   2  'Align Bottom
      Height          =   315
      Left            =   0
      TabIndex        =   2
      Top             =   7005
      Width           =   9840
      _ExtentX        =   17357
      _ExtentY        =   556
      _Version        =   393216
      BeginProperty Panels {8E3867A5-8586-11D1-B16A-00C0F0283628} 
         NumPanels       =   5
         BeginProperty Panel1 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            AutoSize        =   1
            Object.Width           =   4763
            Text            =   "Pronto"
            TextSave        =   "Pronto"
         EndProperty
         BeginProperty Panel2 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            AutoSize        =   2
            Object.Width           =   1720
            Text            =   "42 produtos"
            TextSave        =   "42 produtos"
         EndProperty
         BeginProperty Panel3 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            Style           =   6
            Alignment       =   1
            AutoSize        =   2
            Object.Width           =   1244
            TextSave        =   "15/3/2024"
         EndProperty
         BeginProperty Panel4 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            Style           =   5
            Alignment       =   1
            AutoSize        =   2
            Object.Width           =   847
            TextSave        =   "10:30"
         EndProperty
         BeginProperty Panel5 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            Style           =   1
            Alignment       =   1
            Enabled         =   0   'False
            AutoSize        =   2
            Object.Width           =   900
            TextSave        =   "CAPS"
         EndProperty
      EndProperty
   End
   Begin MSComctlLib.TreeView tvwCategorias 
      Height          =   3975
      Left            =   120
      TabIndex        =   3
      Top             =   540
      Width           =   2295
      _ExtentX        =   4048
      _ExtentY        =   7011
      _Version        =   393217
      Indentation     =   353
      LineStyle       =   1
      Style           =   7
      Appearance      =   1
   End
   Begin TabDlg.SSTab tabEstoque 
      Height          =   3975
      Left            =   2520
      TabIndex        =   4
      Top             =   540
      Width           =   4935
      _ExtentX        =   8705
      _ExtentY        =   7011
      _Version        =   393216
      Tabs            =   3
      TabsPerRow      =   3
      TabHeight       =   529
      BeginProperty Font {0BE35203-8F91-11CE-9DE3-00AA004BB851} 
         Name            =   "Tahoma"
         Size            =   8.25
         Charset         =   0
         Weight          =   400
         Underline       =   0   'False
         Italic          =   0   'False
         Strikethrough   =   0   'False
      EndProperty
      TabCaption(0)   =   "&Produtos"
      Tab(0).ControlEnabled=   -1  'True
      Tab(0).Control(0)=   "lvwProdutos"
      Tab(0).Control(1)=   "grdMovimento"
      Tab(0).ControlCount=   2
      TabCaption(1)   =   "&Fornecedores"
      Tab(1).ControlEnabled=   0   'False
      Tab(1).Control(0)=   "lblFornecedor"
      Tab(1).Control(1)=   "txtFornecedor"
      Tab(1).ControlCount=   2
      TabCaption(2)   =   "&Observações"
      Tab(2).ControlEnabled=   0   'False
      Tab(2).Control(0)=   "lblNotas"
      Tab(2).ControlCount=   1
      Begin MSComctlLib.ListView lvwProdutos 
         Height          =   1695
         Left            =   120
         TabIndex        =   5
         Top             =   420
         Width           =   4695
         _ExtentX        =   8281
         _ExtentY        =   2990
         _Version        =   393217
         View            =   3
         LabelEdit       =   1
         LabelWrap       =   -1  'True
         HideSelection   =   -1  'True
         FullRowSelect   =   -1  'True
         GridLines       =   -1  'True
         ForeColor       =   -2147483640
         BackColor       =   -2147483643
         BorderStyle     =   1
         Appearance      =   1
         NumItems        =   3
         BeginProperty ColumnHeaders {BDD1F050-858B-11D1-B16A-00C0F0283628} 
            BeginProperty ColumnHeader(1) {BDD1F052-858B-11D1-B16A-00C0F0283628} 
               Text            =   "Código"
               Object.Width           =   900
            EndProperty
            BeginProperty ColumnHeader(2) {BDD1F052-858B-11D1-B16A-00C0F0283628} 
               SubItemIndex    =   1
               Text            =   "Descrição"
               Object.Width           =   2400
            EndProperty
            BeginProperty ColumnHeader(3) {BDD1F052-858B-11D1-B16A-00C0F0283628} 
               Alignment       =   1
               SubItemIndex    =   2
               Text            =   "Preço"
               Object.Width           =   1200
            EndProperty
         EndProperty
      End
      Begin MSFlexGridLib.MSFlexGrid grdMovimento 
         Height          =   1635
         Left            =   120
         TabIndex        =   6
         Top             =   2220
         Width           =   4695
         _ExtentX        =   8281
         _ExtentY        =   2884
         _Version        =   393216
         Rows            =   5
         Cols            =   4
         FormatString    =   "^Dia|<Produto                 |>Qtd   |>Valor       ;|02|05|09|12"
      End
      Begin VB.Label lblFornecedor 
         Caption         =   "Fornecedor:"
         Height          =   255
         Left            =   -74880
         TabIndex        =   7
         Top             =   480
         Width           =   1095
      End
      Begin VB.TextBox txtFornecedor 
         Height          =   315
         Left            =   -73680
         TabIndex        =   8
         Top             =   450
         Width           =   3495
      End
      Begin VB.Label lblNotas 
         Caption         =   "Notas do estoque"
         Height          =   255
         Left            =   -74880
         TabIndex        =   9
         Top             =   480
         Width           =   2415
      End
   End
   Begin MSComCtl2.MonthView mvwCalendario 
      Height          =   2370
      Left            =   7560
      TabIndex        =   10
      Top             =   540
      Width           =   2175
      _ExtentX        =   3836
      _ExtentY        =   4180
      _Version        =   393216
      ForeColor       =   -2147483630
      BackColor       =   -2147483633
      Appearance      =   1
      StartOfWeek     =   60358657
      CurrentDate     =   45366
   End
   Begin MSComCtl2.DTPicker dtpEntrega 
      Height          =   315
      Left            =   7560
      TabIndex        =   11
      Top             =   3000
      Width           =   2175
      _ExtentX        =   3836
      _ExtentY        =   556
      _Version        =   393216
      CustomFormat    =   "dd/MM/yyyy"
      Format          =   60358659
      CurrentDate     =   45366
   End
   Begin VB.TextBox txtQuantidade 
      Alignment       =   1  'Right Justify
      Height          =   315
      Left            =   7560
      TabIndex        =   12
      Top             =   3420
      Width           =   1920
      Text            =   "12"
   End
   Begin MSComCtl2.UpDown updQuantidade 
      Height          =   315
      Left            =   9480
      TabIndex        =   13
      Top             =   3420
      Width           =   255
      _ExtentX        =   450
      _ExtentY        =   556
      _Version        =   393216
      Value           =   12
      BuddyControl    =   "txtQuantidade"
      BuddyDispid     =   196613
      OrigLeft        =   9480
      OrigTop         =   3420
      OrigRight       =   9735
      OrigBottom      =   3735
      Max             =   999
      SyncBuddy       =   -1  'True
      BuddyProperty   =   0
      Enabled         =   -1  'True
   End
   Begin MSComctlLib.Slider sldDesconto 
      Height          =   435
      Left            =   7560
      TabIndex        =   14
      Top             =   3840
      Width           =   2175
      _ExtentX        =   3836
      _ExtentY        =   767
      _Version        =   393216
      Value           =   3
   End
   Begin MSComctlLib.ProgressBar prgCarga 
      Height          =   255
      Left            =   7560
      TabIndex        =   15
      Top             =   4335
      Width           =   2175
      _ExtentX        =   3836
      _ExtentY        =   450
      _Version        =   393216
      Appearance      =   1
      Value           =   60
   End
   Begin MSComctlLib.TabStrip tbsRelatorio 
      Height          =   2220
      Left            =   120
      TabIndex        =   16
      Top             =   4620
      Width           =   4575
      _ExtentX        =   8070
      _ExtentY        =   3916
      _Version        =   393216
      BeginProperty Tabs {1EFB6598-857C-11D1-B16A-00C0F0283628} 
         NumTabs         =   3
         BeginProperty Tab1 {1EFB659A-857C-11D1-B16A-00C0F0283628} 
            Caption         =   "Resumo"
            ImageVarType    =   2
         EndProperty
         BeginProperty Tab2 {1EFB659A-857C-11D1-B16A-00C0F0283628} 
            Caption         =   "Detalhes"
            ImageVarType    =   2
         EndProperty
         BeginProperty Tab3 {1EFB659A-857C-11D1-B16A-00C0F0283628} 
            Caption         =   "Gráfico"
            ImageVarType    =   2
         EndProperty
      EndProperty
   End
   Begin RichTextLib.RichTextBox rtbObservacoes 
      Height          =   1695
      Left            =   240
      TabIndex        =   17
      Top             =   5040
      Width           =   4335
      _ExtentX        =   7646
      _ExtentY        =   2990
      _Version        =   393216
      _Version        =   393217
      ScrollBars      =   2
      TextRTF         =   $"frmEstoque.frx":109A
   End
   Begin MSComCtl2.Animation aniCopia 
      Height          =   1455
      Left            =   7560
      TabIndex        =   18
      Top             =   4740
      Width           =   2175
      _ExtentX        =   3836
      _ExtentY        =   2566
      _Version        =   393216
      FullWidth       =   145
      FullHeight      =   97
   End
   Begin VB.Data datProdutos 
      Caption         =   "Produtos"
      Connect         =   "Access"
      DatabaseName    =   "Estoque.mdb"
      DefaultCursorType=   0  'DefaultCursor
      DefaultType     =   2  'UseODBC
      Exclusive       =   0   'False
      Height          =   345
      Left            =   7560
      Options         =   0
      ReadOnly        =   0   'False
      RecordsetType   =   1  'Dynaset
      RecordSource    =   "Produtos"
      Top             =   6360
      Width           =   2175
   End
   Begin MSComDlg.CommonDialog dlgArquivo 
      Left            =   5400
      Top             =   4740
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   393216
      DefaultExt      =   "mdb"
   End
   Begin MSWinsockLib.Winsock sckServidor 
      Left            =   6000
      Top             =   4740
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   393216
      RemotePort      =   8080
   End
   Begin InetCtlsObjects.Inet inetPrecos 
      Left            =   6600
      Top             =   4740
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   393216
      RequestTimeout  =   60
   End
   Begin MSCommLib.MSComm comBalanca 
      Left            =   4800
      Top             =   5400
      _ExtentX        =   847
      _ExtentY        =   847
      _Version        =   393216
      DTREnable       =   -1  'True
   End
End
Attribute VB_Name = "frmEstoque"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

' O estoque da loja: as categorias na árvore, os produtos e o movimento nas páginas,
' a data de entrega e a quantidade do próximo pedido ao lado.

Private Sub Form_Load()
    stbStatus.Panels(1).Text = "Pronto"
    prgCarga.Value = 0
End Sub

Private Sub tlbFerramentas_ButtonClick(ByVal Button As MSComctlLib.Button)
    Select Case Button.Key
        Case "novo"
            lvwProdutos.ListItems.Clear
        Case "salvar"
            datProdutos.Recordset.Update
        Case "imprimir"
            dlgArquivo.ShowPrinter
    End Select
End Sub

Private Sub updQuantidade_Change()
    txtQuantidade.Text = CStr(updQuantidade.Value)
End Sub

Private Sub sldDesconto_Change()
    stbStatus.Panels(1).Text = "Desconto de " & sldDesconto.Value & "%"
End Sub
